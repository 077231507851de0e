#pragma once

#include "platform/engine/internal.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene_object.h"

namespace pelita {

struct HandlerInfo;

enum class EventKind { Click, Hover, Drag, Drop };
constexpr int kEventKinds = 4;

/// A UI event bound in scene data to `object:script.handler` with an optional fixed argument.
struct Binding {
    SceneObject target;
    std::string script;
    std::string handler;
    const HandlerInfo* info = nullptr;
    enum class Arg { None, Bool, String } arg = Arg::None;
    bool boolArg = false;
    std::string stringArg;
};

/// An object's bindings by event kind; most objects have none, so the lists are made only when
/// the first binding comes.
class EventTable {
public:
    using List = std::vector<Binding>;
    EventTable() = default;
    EventTable(const EventTable& o) : lists_(o.lists_ ? std::make_unique<Lists>(*o.lists_) : nullptr) {}
    EventTable(EventTable&&) noexcept = default;
    EventTable& operator=(const EventTable& o) {
        if (this != &o) lists_ = o.lists_ ? std::make_unique<Lists>(*o.lists_) : nullptr;
        return *this;
    }
    EventTable& operator=(EventTable&&) noexcept = default;

    List& operator[](int kind) {
        if (!lists_) lists_ = std::make_unique<Lists>();
        return (*lists_)[static_cast<std::size_t>(kind)];
    }
    const List& operator[](int kind) const {
        static const List none;
        return lists_ ? (*lists_)[static_cast<std::size_t>(kind)] : none;
    }
    bool any() const {
        if (!lists_) return false;
        for (const auto& l : *lists_)
            if (!l.empty()) return true;
        return false;
    }
    /// Every list, for whoever rewrites the bindings (a clone).
    template <class F>
    void forEach(F&& f) {
        if (lists_)
            for (auto& l : *lists_) f(l);
    }

private:
    using Lists = std::array<List, kEventKinds>;
    std::unique_ptr<Lists> lists_;
};

}  // namespace pelita
