/*
 * Keeps one process-wide record of the device's facts and passes requests by name to the front
 * end. `setFacts` replaces the whole list and raises the revision, which readers compare with the
 * one they last saw; `ask` calls whatever function `setAnswer` stored.
 */
#include "screens/device_facts.h"

#include <algorithm>
#include <utility>

namespace pelita::device {

namespace {

struct State {
    std::vector<std::string> facts{"desktop"};
    std::uint64_t revision = 0;
    Answer answer;
};

// Made on first use: a front end may tell its facts from another file's static start.
State& state() {
    static State s;
    return s;
}

}  // namespace

void setFacts(std::vector<std::string> facts) {
    State& s = state();
    s.facts = std::move(facts);
    // Raised even when the new list equals the old one.
    ++s.revision;
}

const std::vector<std::string>& facts() { return state().facts; }

bool has(const std::string& fact) {
    const auto& f = state().facts;
    return std::find(f.begin(), f.end(), fact) != f.end();
}

std::uint64_t revision() { return state().revision; }

void setAnswer(Answer answer) { state().answer = std::move(answer); }

bool ask(const std::string& what) {
    const Answer& answer = state().answer;
    // Calling an empty std::function would throw.
    if (!answer) return false;
    answer(what);
    return true;
}

std::vector<std::string> splitFacts(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    const auto flush = [&] {
        // Empty words are dropped, so the comma and space in "b, c" make one break; the exchange
        // also clears `word` for the next.
        if (!word.empty()) out.push_back(std::exchange(word, {}));
    };
    for (const char c : text) {
        if (c == ',' || c == ' ')
            flush();
        else
            word += c;
    }
    // The last word has no separator after it to flush it.
    flush();
    return out;
}

}  // namespace pelita::device
