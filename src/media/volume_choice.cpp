/*
 * Ties a row of volume buttons to one stored number. Opening the screen only reads the store and
 * places the marker; a press checks its number, stores it, moves the marker and plays the sample.
 * The list in the scene data and the pressed value pass the same 0 to 100 check.
 */
#include "media/volume_choice.h"

#include <algorithm>

#include "media/number_choices.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/whole_number.h"

namespace pelita {

namespace {

int volumeOf(const std::string& text, const char* what) {
    const std::optional<int> n = wholeNumber(text);
    if (!n || *n < 0 || *n > 100)
        throw ScriptError(std::string(what) + " must be whole numbers from 0 to 100, not '" + text + "'");
    return *n;
}

}  // namespace

// Parsed afresh on each call, so a list that does not match the buttons already throws when the
// screen starts.
std::vector<int> VolumeChoice::numbers() const {
    return choiceNumbers(values, choices.size(), [](const std::string& item) { return volumeOf(item, "the values"); });
}

void VolumeChoice::showChoice(int value) { markNearest(marker, choices, numbers(), value); }

void VolumeChoice::start() {
    // The stored number is any 32-bit one the file had; the sound holds it to 0..100, and so
    // does the marker.
    showChoice(store().hasKey(key) ? std::clamp(store().getInt(key), 0, 100) : kUnset);
}

void VolumeChoice::Choose(const std::string& value) {
    // Refused text throws here, before the store or the marker changes. The number need not be
    // listed: with 0,50,100, a 30 is stored as 30 and the marker goes to 50.
    const int v = volumeOf(value, "volumes");
    // Stored before the sample plays, so that the sample is heard at the new volume.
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
