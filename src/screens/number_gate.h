#pragma once

#include <array>
#include <string>

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// The parents' gate: a number from 11 to 99 written out in words ("empat puluh tujuh", no
/// zero in it) is to be tapped digit by digit on nine keys showing 1 to 9, dealt in a new order
/// from the game's random source each time. A grown-up reads it at a glance; a child who cannot
/// read yet can only guess, and a guess must hit two keys in a row. A wrong tap deals a new
/// number and new keys, and the `tries`th wrong tap closes the gate: with three tries a tapper
/// at random passes once in 27 openings (1 - (80/81)^3). A key counts only when a finger lets
/// go of it where it pressed it: a finger held down, or sliding over the keys, types nothing.
/// Passed, it opens the screen its door asked for; closed (or left by its back button or the
/// back key), it goes back to where it was opened from. Where the gate stands before an
/// advert's leave, passing lets the leave go and closing drops it. What opened it said so in
/// the store (screens/gate_ways.h); with no word it leads to the parents' corner and back to
/// the menu.
///
/// `numerals` are the keys' texts, in the keys' order: a key's click calls `Tap` with its
/// place among them, from "1". `typed` shows the digits tapped so far, `misses` are marks that
/// come on one by one with each wrong tap.
class NumberGate : public Script {
public:
    void start() override;
    void update() override;
    void Tap(const std::string& key);
    void Back();

    UiText word;
    UiText typed;
    CheckedList<SceneObject> numerals;
    CheckedList<SceneObject> misses;
    int tries = 3;

private:
    void deal();
    void showTyped();
    void finish(bool passed);

    std::array<int, 9> shown_{};  // the digit on each key
    int tens_ = 0, units_ = 0;
    int digits_ = 0;  // how many of the two are tapped right so far
    int wrong_ = 0;
    bool done_ = false;
};

}  // namespace pelita
