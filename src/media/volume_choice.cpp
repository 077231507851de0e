#include "media/volume_choice.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"

namespace pelita {

namespace {

int volumeOf(const std::string& text, const char* what) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 0 || n > 100)
        throw ScriptError(std::string(what) + " must be whole numbers from 0 to 100, not '" + text + "'");
    return n;
}

}  // namespace

std::vector<int> VolumeChoice::numbers() const {
    std::vector<int> out;
    std::istringstream in(values);
    for (std::string item; std::getline(in, item, ',');) out.push_back(volumeOf(item, "the values"));
    if (static_cast<int>(out.size()) != choices.size())
        throw ScriptError("'" + values + "' gives " + std::to_string(out.size()) + " values for " +
                          std::to_string(choices.size()) + " choices");
    return out;
}

void VolumeChoice::showChoice(int value) {
    // The button whose number is nearest: a value written by hand still shows a choice.
    const std::vector<int> n = numbers();
    std::size_t best = 0;
    for (std::size_t i = 1; i < n.size(); ++i)
        if (std::abs(n[i] - value) < std::abs(n[best] - value)) best = i;
    marker.setPosition(choices[best].position());
}

void VolumeChoice::start() {
    // The stored number is any 32-bit one the file had; the sound holds it to 0..100, and so
    // does the marker.
    showChoice(store().hasKey(key) ? std::clamp(store().getInt(key), 0, 100) : kUnset);
}

void VolumeChoice::Choose(const std::string& value) {
    const int v = volumeOf(value, "volumes");
    store().setInt(key, v);
    showChoice(v);
    sample.play();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<VolumeChoice>("VolumeChoice", [](ScriptType<VolumeChoice>& t) {
        t.field("key", &VolumeChoice::key)
            .field("choices", &VolumeChoice::choices)
            .field("values", &VolumeChoice::values)
            .field("marker", &VolumeChoice::marker)
            .field("sample", &VolumeChoice::sample)
            .handler("Choose", &VolumeChoice::Choose);
    });
});

}  // namespace
}  // namespace pelita
