#pragma once

#include "platform/engine/internal.h"

// The World's own record of an object and its components. Scripts reach it only through the
// handles of scene_object.h and components.h; the engine, the front ends and the tests read it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/binding.h"
#include "platform/engine/boxed.h"
#include "platform/engine/components/animation.h"
#include "platform/engine/components/button.h"
#include "platform/engine/components/grid.h"
#include "platform/engine/components/image.h"
#include "platform/engine/components/particles.h"
#include "platform/engine/components/sound.h"
#include "platform/engine/components/text.h"
#include "platform/engine/components/video.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace pelita {

class Script;

struct ObjectData {
    std::uint32_t gen = 0;
    bool alive = false;
    std::uint64_t serial = 0;  // creation order
    std::string name;
    std::string tag;
    /// Its own flag: changed through World::setActive, which tells the table, so what the
    /// table remembers of activeInHierarchy stays true.
    bool active = true;
    bool survives = false;
    bool prefab = false;
    bool blocksInput = false;
    bool collider = false;
    Vec3 local{};
    Vec2 size{};
    float scale = 1;
    /// The parent's slot; 0, which holds no object, for a root or a template.
    std::uint32_t parent = 0;
    std::vector<ObjectId> children;

    // Components: each kind has its file in engine/components/. All but the picture, which
    // nearly every object has, live on the heap when present.
    std::optional<ImageData> image;
    Boxed<ButtonData> button;
    Boxed<TextData> text;
    std::vector<PlayerData> players;
    Boxed<VideoData> video;
    Boxed<AnimationData> animation;
    Boxed<ParticleData> particles;
    Boxed<GridLayoutData> grid;
    bool textureView = false;

    EventTable events;
    std::vector<Script*> scripts;

    // What ObjectTable::activeInHierarchy last found, and in which shape of the tree: every
    // active script asks each frame, and the tree seldom changes between two frames.
    mutable std::uint64_t shownInShape = 0;
    mutable bool shown = false;

    bool hasEvents() const { return events.any(); }
};

}  // namespace pelita
