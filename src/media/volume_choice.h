#pragma once

#include <string>
#include <vector>

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// One volume of the parents' corner: its buttons `choices` stand for the numbers in `values`
/// ("0,50,100": mute, soft, loud), in order. A button's `Choose` stores its number under `key`
/// (the player's sound applies it at once), moves `marker` onto that button and lets `sample`
/// be heard at the new volume. When the screen opens, the marker shows what is stored (100,
/// loud, when nothing is).
class VolumeChoice : public Script {
public:
    static constexpr int kUnset = 100;

    void start() override;
    /// `value`: one of `values`, as the scene data writes it.
    void Choose(const std::string& value);

    std::string key;
    CheckedList<SceneObject> choices;
    std::string values;
    SceneObject marker;
    SoundPlayer sample;

private:
    std::vector<int> numbers() const;
    void showChoice(int value);
};

}  // namespace pelita
