/*
 * Keeps this object's text in step with a number in the store. start splits the lines once; update
 * then looks up the number each frame, builds the text and writes it only when it differs from
 * what is shown.
 */
#include "screens/stored_note.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/components.h"
#include "platform/registry.h"
#include "platform/store.h"

namespace pelita {

namespace {

std::string hexDigits(std::int32_t value) {
    char digits[16];
    // Pads with zeros to seven digits, so 255 gives "00000ff"; a value above 28 bits, or a
    // negative one, takes eight.
    std::snprintf(digits, sizeof digits, "%07x", static_cast<std::uint32_t>(value));
    return digits;
}

}  // namespace

void StoredNote::start() {
    std::istringstream in(lines);
    // An empty piece between two bars still counts as a line: "a||b" makes "b" number 3.
    for (std::string line; std::getline(in, line, '|');) choices_.push_back(line);
}

void StoredNote::update() {
    // The keys are read every frame: the page may write them while the screen is open.
    const std::vector<std::string>& choices = choices_;
    const std::int32_t chosen = store().getInt(key);
    std::string text;
    if (chosen >= 1 && static_cast<std::size_t>(chosen) <= choices.size()) {
        text = choices[static_cast<std::size_t>(chosen) - 1];
        const std::size_t at = text.find("{n}");
        // Only the first "{n}" is filled, and it stays as written when no `number` key is set.
        if (at != std::string::npos && !number.empty()) text.replace(at, 3, hexDigits(store().getInt(number)));
    }
    const UiText shown = self().text();
    if (shown.text() != text) shown.setText(text);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<StoredNote>("StoredNote", [](ScriptType<StoredNote>& t) {
        t.field("key", &StoredNote::key).field("lines", &StoredNote::lines).field("number", &StoredNote::number);
    });
});

}  // namespace
}  // namespace pelita
