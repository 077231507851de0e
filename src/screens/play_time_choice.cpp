/*
 * Keeps the chosen daily minutes in the store and the marker on the matching button. A click's
 * text must pass minutesOf, which throws on bad input and is also handed to choiceNumbers for
 * `values`; the stored number is clamped instead. Opening the screen and clicking both end in
 * mark, which works out the button numbers afresh.
 */
#include "screens/play_time_choice.h"

#include <algorithm>

#include "media/number_choices.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/whole_number.h"
#include "screens/play_clock.h"

namespace pelita {

namespace {

int minutesOf(const std::string& text) {
    const std::optional<int> n = wholeNumber(text);
    // Both ends are allowed: "0" and "1440" pass, "-1" and "1441" throw. The message spells out
    // kMinutesInADay as 1440, so change the two together.
    if (!n || *n < 0 || *n > kMinutesInADay)
        throw ScriptError("play times are whole minutes from 0 to 1440, not '" + text + "'");
    return *n;
}

}  // namespace

std::vector<int> PlayTimeChoice::numbers() const { return choiceNumbers(values, choices.size(), minutesOf); }

void PlayTimeChoice::mark(int minutes) { markNearest(marker, choices, numbers(), minutes); }

// The stored number is any 32-bit one the file had; the play clock holds it to a day.
void PlayTimeChoice::start() { mark(std::clamp(store().getInt(key), 0, kMinutesInADay)); }

void PlayTimeChoice::Choose(const std::string& minutes) {
    // Checked before the store is touched, so a bad text throws and leaves the old limit and
    // marker as they were.
    const int m = minutesOf(minutes);
    store().setInt(key, m);
    mark(m);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<PlayTimeChoice>("PlayTimeChoice", [](ScriptType<PlayTimeChoice>& t) {
        t.field("key", &PlayTimeChoice::key)
            .field("choices", &PlayTimeChoice::choices)
            .field("values", &PlayTimeChoice::values)
            .field("marker", &PlayTimeChoice::marker)
            .handler("Choose", &PlayTimeChoice::Choose);
    });
});

}  // namespace
}  // namespace pelita
