#include "screens/play_time_choice.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "screens/play_clock.h"

namespace pelita {

namespace {

int minutesOf(const std::string& text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 0 || n > kMinutesInADay)
        throw ScriptError("play times are whole minutes from 0 to 1440, not '" + text + "'");
    return n;
}

}  // namespace

std::vector<int> PlayTimeChoice::numbers() const {
    std::vector<int> out;
    std::istringstream in(values);
    for (std::string item; std::getline(in, item, ',');) out.push_back(minutesOf(item));
    if (static_cast<int>(out.size()) != choices.size() || out.empty())
        throw ScriptError("'" + values + "' gives " + std::to_string(out.size()) + " values for " +
                          std::to_string(choices.size()) + " choices");
    return out;
}

void PlayTimeChoice::mark(int minutes) {
    const std::vector<int> n = numbers();
    std::size_t best = 0;
    for (std::size_t i = 1; i < n.size(); ++i)
        if (std::abs(n[i] - minutes) < std::abs(n[best] - minutes)) best = i;
    marker.setPosition(choices[best].position());
}

// The stored number is any 32-bit one the file had; the play clock holds it to a day.
void PlayTimeChoice::start() { mark(std::clamp(store().getInt(key), 0, kMinutesInADay)); }

void PlayTimeChoice::Choose(const std::string& minutes) {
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
