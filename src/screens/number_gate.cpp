/*
 * Runs one gate from the first deal to the loading of the next screen. A tap is compared with the
 * digit due: a right one moves on to the next digit, a wrong one deals again. The second right
 * digit, the last allowed miss and `Back` all end in `finish`, which reads the word left in the
 * store to choose the screen and to answer an advert's leave.
 */
#include "screens/number_gate.h"

#include "platform/advert.h"
#include "platform/errors.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/whole_number.h"
#include "screens/gate_ways.h"

namespace pelita {

namespace {

// Index 0 is a filler so that a digit is its own index; both digits are drawn from 1 to 9, so it
// is never read.
constexpr const char* kDigits[] = {"", "satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan", "sembilan"};

/// 11 to 99 with no zero, as Indonesian writes them: sebelas, dua belas, dua puluh satu.
std::string inWords(int tens, int units) {
    if (tens == 1) return units == 1 ? "sebelas" : std::string(kDigits[units]) + " belas";
    return std::string(kDigits[tens]) + " puluh " + kDigits[units];
}

}  // namespace

void NumberGate::start() {
    // Checked before the first deal, which writes a text to each of the nine keys.
    if (numerals.size() != static_cast<int>(shown_.size()))
        throw ScriptError("the gate needs 9 keys, not " + std::to_string(numerals.size()));
    for (const SceneObject& m : misses) m.hide();
    deal();
}

void NumberGate::update() {
    if (keyDown(Key::Back) || keyDown(Key::Escape)) Back();
}

void NumberGate::deal() {
    tens_ = random().range(1, 10);
    units_ = random().range(1, 10);
    for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i] = static_cast<int>(i) + 1;
    // A Fisher-Yates shuffle from the last key down: at i = 8 the partner is drawn from 0 to 8,
    // the upper bound being exclusive. Swapping keeps each digit on exactly one key.
    for (std::size_t i = shown_.size() - 1; i > 0; --i)
        std::swap(shown_[i], shown_[static_cast<std::size_t>(random().range(0, static_cast<int>(i) + 1))]);
    for (std::size_t i = 0; i < shown_.size(); ++i) numerals[i].text().setText(std::to_string(shown_[i]));
    word.setText(inWords(tens_, units_));
    digits_ = 0;
    showTyped();
}

void NumberGate::showTyped() {
    std::string text = digits_ >= 1 ? std::to_string(tens_) : "_";
    text += ' ';
    text += digits_ >= 2 ? std::to_string(units_) : "_";
    typed.setText(text);
}

void NumberGate::Tap(const std::string& key) {
    const int place = wholeNumber(key).value_or(0);
    if (place < 1 || place > numerals.size())
        throw ScriptError("a key of the gate is a number from 1 to " + std::to_string(numerals.size()) + ", not '" +
                          key + "'");
    // Taps that come after the answer, while the next screen loads, change nothing.
    if (done_) return;
    const int digit = shown_[static_cast<std::size_t>(place) - 1];
    // For 47, the key showing 4 is due first and then the one showing 7. A right tap does not deal
    // again, so 44 takes the same key twice.
    if (digit == (digits_ == 0 ? tens_ : units_)) {
        ++digits_;
        showTyped();
        if (digits_ == 2) finish(true);
        return;
    }
    // There may be fewer marks than tries: a wrong tap beyond the last mark shows nothing but
    // still counts.
    if (wrong_ < misses.size()) misses[static_cast<std::size_t>(wrong_)].show();
    if (++wrong_ >= tries) {
        finish(false);
        return;
    }
    // A new number on new keys: what was tapped before tells nothing about the next answer.
    deal();
}

void NumberGate::Back() {
    if (!done_) finish(false);
}

void NumberGate::finish(bool passed) {
    // Set first, so that a later tap or `Back` cannot finish the gate a second time.
    done_ = true;
    const bool forAdvert = store().getInt(gate::kAdvertKey) == 1;
    const std::string from = gate::placeScene(store().getInt(gate::kFromKey), "main");
    const std::string to = gate::placeScene(store().getInt(gate::kToKey), "orangtua");
    note(passed ? "gate passed" : "gate closed");
    if (forAdvert) {
        store().setInt(gate::kAdvertKey, 0);
        if (passed)
            advert().letLeaveGo();
        else
            advert().dropLeave();
    }
    loadScene(passed && !forAdvert ? to : from);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<NumberGate>("NumberGate", [](ScriptType<NumberGate>& t) {
        t.field("word", &NumberGate::word)
            .field("typed", &NumberGate::typed)
            .field("numerals", &NumberGate::numerals)
            .field("misses", &NumberGate::misses)
            .field("tries", &NumberGate::tries)
            .handler("Tap", &NumberGate::Tap)
            .handler("Back", &NumberGate::Back);
    });
});

}  // namespace
}  // namespace pelita
