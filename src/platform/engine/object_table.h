#pragma once

#include "platform/engine/internal.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object_data.h"
#include "platform/scene_object.h"

namespace pelita {

class Script;

/// Every object of a World in one table of slots. An object is a slot and the generation it
/// was made in; ending it moves the slot on to a new generation, so an old id never reaches
/// what lives there next. The table keeps the hierarchy (root order, children in order,
/// templates apart from the scene) and answers questions about it; it knows nothing of
/// scripts' hooks, events or observers.
class ObjectTable {
public:
    ObjectTable();

    /// Room for `more` objects beyond those alive now, so a large scene is built without the
    /// table moving all its records again and again.
    void reserve(std::size_t more) { objects_.reserve(objects_.size() + more); }
    /// A new live object, last child of `parent` (none: last root).
    ObjectId create(std::string name, ObjectId parent);
    /// Moves a root object out of the scene into the templates, found as "prefab:NAME".
    void makePrefab(ObjectId id);

    // Inline: every handle's operation asks, many times a frame.
    ObjectData* get(ObjectId id) {
        if (id.slot == 0 || id.slot >= objects_.size()) return nullptr;
        ObjectData& o = objects_[id.slot];
        return (o.alive && o.gen == id.gen) ? &o : nullptr;
    }
    const ObjectData* get(ObjectId id) const { return const_cast<ObjectTable*>(this)->get(id); }
    /// The live object, or a ScriptError that names `label` (the field it was wired to).
    ObjectData& require(ObjectId id, const char* label) {
        if (ObjectData* o = get(id)) return *o;
        missing(id, label);
    }
    ObjectId idOf(std::uint32_t slot) const { return {slot, objects_[slot].gen}; }
    std::uint32_t slots() const { return static_cast<std::uint32_t>(objects_.size()); }
    std::uint64_t nextSerial() const { return nextSerial_; }

    const std::vector<std::uint32_t>& roots() const { return roots_; }
    const std::vector<std::uint32_t>& prefabs() const { return prefabs_; }

    /// Own flag and every parent's flag on (a template is never active).
    bool activeInHierarchy(ObjectId id) const;
    /// By slash-separated names from a root, e.g. "Board/feed_benar" or "prefab:Card"; the
    /// first sibling of each name wins. None when nothing is there.
    ObjectId find(std::string_view path) const;
    /// Live objects active in the hierarchy that carry `tag`, in creation order.
    std::vector<ObjectId> withTag(const std::string& tag) const;
    std::string pathOf(ObjectId id) const;
    Vec3 worldPosition(ObjectId id) const;
    ObjectId parentOf(ObjectId id) const;

    /// Moves `id` under `parent` (none: to the roots) as its last child. Throws a ScriptError
    /// when `parent` is `id` or below it.
    void reparent(ObjectId id, ObjectId parent);
    /// Ends the object and everything below it; `ended` hears of each of their scripts.
    void destroy(ObjectId id, const std::function<void(Script*)>& ended);

    /// Every live object in drawing order (parents before children, later siblings later).
    void visit(const std::function<void(ObjectId, int depth)>& fn) const;

    /// The tree changed its shape (an own flag, a parent, a template): what activeInHierarchy
    /// remembers is asked afresh. The table's own changes say so themselves.
    void shapeChanged() { ++shape_; }
    /// Moves on with every change of the tree's shape: the same number, the same tree.
    std::uint64_t shape() const { return shape_; }

    // The woken objects: those with something to do by themselves as time passes (a fade, a
    // delayed sound, a burst, ...). A frame steps only these; the rest cost it nothing. The
    // World wakes an object wherever that can change and lets it sleep when none of its kinds
    // has anything left to do; an object ended leaves the list with its slot.
    void wake(std::uint32_t slot) {
        const std::size_t word = slot / 64;
        if (word >= woken_.size()) woken_.resize(word + 1);
        const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        if (!(woken_[word] & bit)) ++wokenCount_;
        woken_[word] |= bit;
    }
    void sleep(std::uint32_t slot) {
        const std::size_t word = slot / 64;
        const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        if (word >= woken_.size() || !(woken_[word] & bit)) return;
        woken_[word] &= ~bit;
        --wokenCount_;
    }
    bool woken(std::uint32_t slot) const {
        const std::size_t word = slot / 64;
        return word < woken_.size() && (woken_[word] >> (slot % 64) & 1);
    }
    std::size_t wokenCount() const { return wokenCount_; }
    /// Calls `fn(slot)` for each woken slot in slot order, as a walk of every slot would: one
    /// woken meanwhile further on is called in the same walk, one before it in the next.
    template <class F>
    void forEachWoken(F&& fn) const {
        if (wokenCount_ == 0) return;
        for (std::size_t word = 0; word < woken_.size(); ++word) {
            std::uint64_t bits = woken_[word];
            while (bits) {
                const int bit = std::countr_zero(bits);
                fn(static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(bit)));
                bits = bit == 63 ? 0 : woken_[word] & (~std::uint64_t{0} << (bit + 1));
            }
        }
    }

private:
    [[noreturn]] void missing(ObjectId id, const char* label) const;
    void unlink(ObjectId id);
    void free(std::uint32_t slot, const std::function<void(Script*)>& ended);

    std::vector<ObjectData> objects_;  // slot 0 unused: it means "none"
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> roots_;
    std::vector<std::uint32_t> prefabs_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t shape_ = 1;           // 0 is never a shape: a new record remembers nothing
    std::vector<std::uint64_t> woken_;  // a bit per slot
    std::size_t wokenCount_ = 0;
};

}  // namespace pelita
