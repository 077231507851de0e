#pragma once

// The World's own record of an object and its components. Scripts reach it only through the
// handles of scene_object.h and components.h; the loader, the renderer and the tests read it.

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets.h"
#include "color.h"
#include "routine.h"
#include "scene_object.h"
#include "vec.h"

namespace pelita {

class Script;
struct HandlerInfo;

struct ImageData {
    const PictureInfo* picture = nullptr;
    Color color{};
    float alpha = 1;  // displayed alpha
    float fadeFrom = 1, fadeTo = 1;
    Ticks fadeStart = 0, fadeEnd = 0;
    bool fading = false;
    bool preserveAspect = true;

    /// The displayed alpha at game time `now`: a fade is a line from its start to its end, so a
    /// new fade started mid-frame takes over from where the old one is, not from the last drawing.
    float alphaAt(Ticks now) const {
        if (!fading) return alpha;
        const Ticks span = fadeEnd - fadeStart;
        if (span <= 0 || now >= fadeEnd) return fadeTo;
        const double t = std::max(0.0, static_cast<double>(now - fadeStart) / static_cast<double>(span));
        return static_cast<float>(fadeFrom + (fadeTo - fadeFrom) * t);
    }
};

struct ClickListener {
    ObjectId owner;
    Script* script = nullptr;
    std::string name;
    std::function<void()> call;
};

struct ButtonData {
    bool interactable = true;
    std::vector<ClickListener> listeners;
};

struct TextData {
    std::string text;
    std::string font = "fonts/Andika-Bold.ttf";
    float size = 48;
    Color color{0.2f, 0.2f, 0.25f, 1};
};

struct PlayerData {
    const ClipInfo* clip = nullptr;
    bool playOnCreate = false;
    Ticks startDelay = 0;  // a self-starting player waits this long after its object comes on
    Ticks startAt = -1;    // when a delayed start is due; -1: none pending
    bool loop = false;
    float volume = 1;
    bool playing = false;
    Ticks playedAt = 0;
    Ticks length = 0;  // 0: unknown; playing ends only by stop or replacement
};

struct VideoData {
    std::string video;
    bool playOnCreate = false;
    double prepareSeconds = 0.5;  // how long preparing takes in the headless World
    int prepareRequests = 0;
    int playRequests = 0;
    Ticks prepareStartedAt = -1;
};

/// One keyframe of a property: value reached at a time (seconds from the state's start).
struct Keyframe {
    double time = 0;
    float value = 0;
};

struct AnimationState {
    std::string name;
    double length = 0;
    bool loop = false;
    std::vector<Keyframe> alpha, x, y, scale;  // x and y are offsets from the rest position
};

struct AnimationTransition {
    std::string from;  // "" or "*": from any state
    std::string trigger;
    std::string to;
};

struct AnimationData {
    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions;
    int current = 0;
    Ticks stateStart = 0;
    std::vector<std::string> triggersSet;  // every trigger ever set, for tests and the trace
};

struct ParticleData {
    int count = 24;
    double lifetime = 0.9;
    float speed = 260;
    float size = 14;
    std::vector<Color> colors{{1, 0.8f, 0.2f, 1}, {1, 0.4f, 0.5f, 1}, {0.4f, 0.8f, 1, 1}};
    Ticks burstAt = -1;  // when it last became active
    std::uint32_t burstSeed = 0;
};

struct GridLayoutData {
    int columns = 4;
    Vec2 cell{160, 160};
    Vec2 spacing{20, 20};
};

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
