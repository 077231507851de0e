#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/checked_list.h"
#include "platform/scene_object.h"

namespace pelita {

/// A row of buttons of the parents' corner that stand for numbers (volumes, minutes of play),
/// with a marker on the one chosen.

/// The numbers `values` lists ("0,50,100"), each read by `read` (which throws a ScriptError for
/// one it refuses), one for each of `choices` buttons; a ScriptError when they do not pair up.
std::vector<int> choiceNumbers(const std::string& values, int choices,
                               const std::function<int(const std::string&)>& read);

/// Puts `marker` on the button whose number is nearest `value`: a number written by hand still
/// shows a choice.
void markNearest(const SceneObject& marker, const CheckedList<SceneObject>& choices, const std::vector<int>& numbers,
                 int value);

}  // namespace pelita
