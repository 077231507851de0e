#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pelita::device {

/// What the device the game runs on is like, as its front end tells it: a few plain names
/// that a scene can show or hide things by, never more than that. The names in use:
///   "desktop"    a computer with a keyboard (F11 fills the screen);
///   "touch"      a phone or tablet, played with fingers;
///   "install"    the game can be added to the home screen from here, now;
///   "installed"  it runs from the home screen already.
/// Until a front end says otherwise the device is a desktop: the desktop program says nothing.
/// The facts belong to the process, as the device does, and any World reads them.
void setFacts(std::vector<std::string> facts);
const std::vector<std::string>& facts();
bool has(const std::string& fact);
/// Moves on with every `setFacts`, so a reader sees that something changed.
std::uint64_t revision();

/// What a scene may ask of the device by name ("install": offer to add the game to the home
/// screen). The front end that can do something answers; where none does, nothing happens.
using Answer = std::function<void(const std::string& what)>;
void setAnswer(Answer answer);
/// False when no front end took the request.
bool ask(const std::string& what);

/// "a,b, c" as {"a", "b", "c"}: the way scene data writes a list of facts.
std::vector<std::string> splitFacts(const std::string& text);

}  // namespace pelita::device
