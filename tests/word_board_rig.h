#pragma once

// A word board built in code from its registered fields: one object under "Board" for each
// object field, named as the field, sound players for `endSound` and `source`, two praise
// clips and the error clip. Letter k stands at (150k, 600) and its slot at (150k, 250), so a
// drag between them is long and each tile can be picked up alone.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "boards/word_board.h"
#include "support.h"

namespace pelita::test {

class WordRig {
public:
    /// Builds the board of `script`; the fields in `unwired` are left empty.
    explicit WordRig(const std::string& script, const std::set<std::string>& unwired = {}) : script_(script) {
        const ScriptInfo* info = ScriptRegistry::global().find(script);
        EXPECT_NE(info, nullptr) << script;
        root_ = h.make("Board");
        board_ = static_cast<WordBoard*>(h.add(root_, script));
        for (const FieldInfo& f : info->fields) {
            if (unwired.count(f.name)) continue;
            switch (f.kind) {
                case FieldKind::Object:
                    wire(f.name, obj(object(f.name)));
                    break;
                case FieldKind::Component: {
                    SceneObject o = object(f.name);
                    SoundPlayer p = o.addSoundPlayer();
                    if (f.name == "endSound") p.setClip(clip("fanfare"));
                    wire(f.name, obj(o));
                    break;
                }
                case FieldKind::ClipList:
                    wire(f.name, clips({clip("bagus"), clip("hebat")}));
                    break;
                case FieldKind::Clip:
                    wire(f.name, test::clip(clip("coba-lagi")));
                    break;
                default:
                    ADD_FAILURE() << "a word board with a field of another kind: " << f.name;
            }
        }
        for (int k = 1; k <= board_->letters(); ++k) {
            const auto it = objects_.find(tileName(k));
            if (it == objects_.end()) continue;
            it->second.setSize({120, 120});
            test::bind(it->second, EventKind::Drag, root_, script, "Draghuruf" + std::to_string(k));
            test::bind(it->second, EventKind::Drop, root_, script, "Drophuruf" + std::to_string(k));
        }
    }

    static std::string tileName(int k) { return "huruf" + std::to_string(k); }
    static std::string slotName(int k) { return "huruf" + std::to_string(k) + "item"; }
    static Vec3 tileAt(int k) { return {150.0f * static_cast<float>(k), 600, 0}; }
    static Vec3 slotAt(int k) { return {150.0f * static_cast<float>(k), 250, 0}; }

    /// The first frame: the start hook, then the first frame hook.
    void start() { h.frames(1); }

    /// The object wired to `field` (it must exist).
    SceneObject operator[](const std::string& field) const {
        const auto it = objects_.find(field);
        EXPECT_NE(it, objects_.end()) << field;
        return it == objects_.end() ? SceneObject{} : it->second;
    }
    WordBoard& board() const { return *board_; }

    /// Drags letter k from where it stands to `to` with a finger and lets go, then runs a frame.
    void dragTo(int k, Vec2 to) {
        dragWithFinger(h.world, (*this)[tileName(k)].position().xy(), to);
        h.frames(1);
    }
    /// Drags letter k onto its slot, then runs a frame.
    void place(int k) { dragTo(k, slotAt(k).xy()); }

    /// The names of `fields` whose objects are shown, in the order given.
    std::vector<std::string> shownOf(const std::vector<std::string>& fields) const {
        std::vector<std::string> out;
        for (const auto& f : fields)
            if ((*this)[f].shown()) out.push_back(f);
        return out;
    }
    int played(const std::string& field) const { return rec.count(EventType::Played, "Board/" + field); }
    /// Shown or hidden events of `field`'s object so far.
    int switches(const std::string& field) const {
        return rec.count(EventType::Shown, "Board/" + field) + rec.count(EventType::Hidden, "Board/" + field);
    }
    std::string lastClip() const {
        const SoundPlayer p = (*this)["source"].soundPlayer();
        return p.clip() ? p.clip().name() : "";
    }
    bool logged(const std::string& what) const { return h.logged(script_ + "." + what); }

    Harness h;
    Recorder rec{h.world};

private:
    SceneObject object(const std::string& name) {
        Vec3 at{};
        for (int k = 1; k <= 7; ++k) {
            if (name == tileName(k)) at = tileAt(k);
            if (name == slotName(k)) at = slotAt(k);
        }
        SceneObject o = h.make(name, at, root_);
        objects_[name] = o;
        return o;
    }
    SoundClip clip(const std::string& name) { return SoundClip(h.world.assets().clip("sounds/" + name + ".ogg")); }
    void wire(const std::string& field, const WireValue& v) { test::wire(h.world, *board_, field, v); }

    std::string script_;
    SceneObject root_;
    WordBoard* board_ = nullptr;
    std::map<std::string, SceneObject> objects_;
};

}  // namespace pelita::test
