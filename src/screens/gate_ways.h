#pragma once

#include <string>

namespace pelita {

class PersistentStore;

// The parents' gate is a screen of its own. Whatever opens it leaves word in the store of where
// the gate leads once passed and where it goes back to when it is not, as the numbers of the
// places below, so the gate needs no scene of its own per door.
namespace gate {

inline constexpr const char* kScene = "gerbang";
inline constexpr const char* kToKey = "gerbang_ke";
inline constexpr const char* kFromKey = "gerbang_dari";
/// 1 while the gate stands before a tap on an advert that would leave the game.
inline constexpr const char* kAdvertKey = "gerbang_iklan";

/// The number the store keeps for a screen the gate leads to or back to; 0 for any other name.
int placeNumber(const std::string& scene);
/// The screen of a place's number, or `otherwise` for a number that is none.
std::string placeScene(int number, const std::string& otherwise);

/// Leaves the word for the gate: passed, it opens `to`; not passed, `from`. With `advert` it
/// stands before an advert's leave instead, and goes back to `from` either way. Every door
/// writes all three keys, so no word of an earlier door is left to mislead the gate. A name
/// that is no place is a ScriptError.
void leaveWord(PersistentStore& store, const std::string& to, const std::string& from, bool advert);

}  // namespace gate
}  // namespace pelita
