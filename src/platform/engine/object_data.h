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
    bool active = true;
    bool survives = false;
    bool prefab = false;
    bool blocksInput = false;
    bool collider = false;
    Vec3 local{};
    Vec2 size{};
    float scale = 1;
    std::uint32_t parent = 0;  // slot + 1; 0 = root
    std::vector<ObjectId> children;

    // Components: each kind has its file in engine/components/.
    std::optional<ImageData> image;
    std::optional<ButtonData> button;
    std::optional<TextData> text;
    std::vector<PlayerData> players;
    std::optional<VideoData> video;
    std::optional<AnimationData> animation;
    std::optional<ParticleData> particles;
    std::optional<GridLayoutData> grid;
    bool textureView = false;

    std::array<std::vector<Binding>, kEventKinds> events;
    std::vector<Script*> scripts;

    bool hasEvents() const {
        for (const auto& e : events)
            if (!e.empty()) return true;
        return false;
    }
};

}  // namespace pelita
