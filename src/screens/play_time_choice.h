#pragma once

#include <string>
#include <vector>

#include "platform/checked_list.h"
#include "platform/script.h"

namespace pelita {

/// The daily play time of the parents' corner: its buttons `choices` stand for the minutes in
/// `values` ("0,15,30,60": no limit, a quarter of an hour, ...), in order. A button's `Choose`
/// stores its minutes under `key` and moves `marker` onto it. When the screen opens, the marker
/// shows what is stored, the nearest choice for a number written by hand, and no limit when
/// nothing is.
class PlayTimeChoice : public Script {
public:
    void start() override;
    /// `minutes`: one of `values`, as the scene data writes it.
    void Choose(const std::string& minutes);

    std::string key;
    CheckedList<SceneObject> choices;
    std::string values;
    SceneObject marker;

private:
    std::vector<int> numbers() const;
    void mark(int minutes);
};

}  // namespace pelita
