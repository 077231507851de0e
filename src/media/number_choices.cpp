/*
 * Turns a comma-separated list into one number per button, then uses those numbers to place a
 * marker. Number and button are paired by index alone, so the count is checked while parsing.
 */
#include "media/number_choices.h"

#include <cstdlib>
#include <sstream>

#include "platform/errors.h"

namespace pelita {

std::vector<int> choiceNumbers(const std::string& values, int choices,
                               const std::function<int(const std::string&)>& read) {
    std::vector<int> out;
    std::istringstream in(values);
    for (std::string item; std::getline(in, item, ',');) out.push_back(read(item));
    // An empty list is refused even for zero choices, because markNearest starts from index 0.
    if (static_cast<int>(out.size()) != choices || out.empty())
        throw ScriptError("'" + values + "' gives " + std::to_string(out.size()) + " values for " +
                          std::to_string(choices) + " choices");
    return out;
}

void markNearest(const SceneObject& marker, const CheckedList<SceneObject>& choices, const std::vector<int>& numbers,
                 int value) {
    std::size_t best = 0;
    // The strict comparison keeps the earlier button on a tie: for 25 among 0,50,100 both 0 and 50
    // are 25 away, and 0 stays.
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (std::abs(numbers[i] - value) < std::abs(numbers[best] - value)) best = i;
    marker.setPosition(choices[best].position());
}

}  // namespace pelita
