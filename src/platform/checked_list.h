#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace pelita {

/// A list field of a script. Indexing out of range throws a ScriptError naming the list, so an
/// empty praise-clip list ends the handler instead of reading past the end.
template <class T>
class CheckedList {
public:
    CheckedList() = default;
    CheckedList(std::initializer_list<T> items) : items_(items) {}

    T& operator[](std::size_t i) { return items_.at(check(i)); }
    const T& operator[](std::size_t i) const { return items_.at(check(i)); }
    int size() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void push_back(T v) { items_.push_back(std::move(v)); }
    void clear() { items_.clear(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }

    /// The field name used in error messages; set when the script is registered.
    void setLabel(const char* label) { label_ = label; }

private:
    std::size_t check(std::size_t i) const {
        if (i >= items_.size())
            throw ScriptError("index " + std::to_string(i) + " of '" + (label_ ? label_ : "list") +
                              "' is out of range (" + std::to_string(items_.size()) + " items)");
        return i;
    }
    std::vector<T> items_;
    const char* label_ = nullptr;
};

}  // namespace pelita
