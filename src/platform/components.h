#pragma once

#include <functional>
#include <string>

#include "platform/assets.h"
#include "platform/color.h"
#include "platform/scene_object.h"

namespace pelita {

class Script;

/// Base of the component handles: the object that carries the component, plus the field name
/// for error messages. Every use checks that the object lives and carries the component.
class ComponentHandle {
public:
    ComponentHandle() = default;
    explicit ComponentHandle(SceneObject object) : object_(object) {}
    SceneObject object() const { return object_; }
    explicit operator bool() const { return object_.alive(); }
    void setLabel(const char* label) { object_.setLabel(label); }

protected:
    [[noreturn]] void missing(const char* component) const;
    SceneObject object_;
};

/// Shows a picture with a colour and a displayed alpha that can cross-fade in game time.
class UiImage : public ComponentHandle {
public:
    static constexpr const char* kComponent = "UiImage";
    /// Whether the object carries this component.
    static bool presentOn(const SceneObject& object);
    using ComponentHandle::ComponentHandle;
    ImageAsset picture() const;
    void setPicture(const ImageAsset& picture) const;
    Color color() const;
    void setColor(Color color) const;
    /// The alpha drawn on top of the colour's own alpha.
    float displayedAlpha() const;
    /// Sets the displayed alpha at once, ending any running fade.
    void setDisplayedAlpha(float alpha) const;
    /// Fades the displayed alpha linearly to `alpha` over `seconds` of game time; a new fade
    /// replaces a running one and starts from the alpha shown at that moment.
    void crossFadeAlpha(float alpha, double seconds) const;
};

/// A pressable control with its picture and click listeners.
class UiButton : public ComponentHandle {
public:
    static constexpr const char* kComponent = "UiButton";
    /// Whether the object carries this component.
    static bool presentOn(const SceneObject& object);
    using ComponentHandle::ComponentHandle;
    bool interactable() const;
    void setInteractable(bool on) const;
    UiImage image() const;
    /// Calls `handler` on `owner` at every click, through the failure model of handlers:
    /// a failure ends that call and is logged as "<script>.<name>: ...".
    template <class S>
    void addListener(S& owner, void (S::*handler)(), const char* name) const {
        addListener(owner, name, [&owner, handler] { (owner.*handler)(); });
    }
    void addListener(Script& owner, const char* name, std::function<void()> call) const;
    int listenerCount() const;
};

/// Shows a string.
class UiText : public ComponentHandle {
public:
    static constexpr const char* kComponent = "UiText";
    /// Whether the object carries this component.
    static bool presentOn(const SceneObject& object);
    using ComponentHandle::ComponentHandle;
    const std::string& text() const;
    void setText(const std::string& text) const;
};

/// Where a video's picture would be drawn.
class UiTextureView : public ComponentHandle {
public:
    static constexpr const char* kComponent = "UiTextureView";
    /// Whether the object carries this component.
    static bool presentOn(const SceneObject& object);
    using ComponentHandle::ComponentHandle;
};

/// A sound emitter on an object: one current clip that plays from the start (a play while it
/// sounds restarts it), and one-shots that overlay it without changing or stopping it.
class SoundPlayer : public ComponentHandle {
public:
    static constexpr const char* kComponent = "SoundPlayer";
    /// Whether the object carries at least one sound player.
    static bool presentOn(const SceneObject& object);
    SoundPlayer() = default;
    explicit SoundPlayer(SceneObject object, int index = 0) : ComponentHandle(object), index_(index) {}
    SoundClip clip() const;
    void setClip(const SoundClip& clip) const;
    void play() const;
    void stop() const;
    void playOneShot(const SoundClip& clip, float volumeScale = 1.0f) const;
    bool playOnCreate() const;
    void setPlayOnCreate(bool on) const;
    bool loop() const;
    void setLoop(bool on) const;
    /// True from a play until the clip's length has passed (or stop), in game time.
    bool isPlaying() const;
    /// How often it has played from the start: a new line has begun when this has grown.
    int timesPlayed() const;
    int index() const { return index_; }

private:
    struct PlayerData& player() const;
    int index_ = 0;
};

/// A video that can be prepared ahead of playing, played in game time into a UiTextureView
/// with its sound through the mixer. A file that is missing or cannot be read is one log line:
/// the video then counts as ended, so a scene that waits for it goes on.
class VideoPlayback : public ComponentHandle {
public:
    static constexpr const char* kComponent = "VideoPlayback";
    /// Whether the object carries this component.
    static bool presentOn(const SceneObject& object);
    using ComponentHandle::ComponentHandle;
    /// Starts opening the file and decoding its first picture on a worker; returns at once.
    void prepare() const;
    /// True once the first picture is decoded and playing can start without a pause.
    bool isPrepared() const;
    /// Plays from the start as soon as it is prepared (preparing it first if nobody has).
    void play() const;
    /// True from the frame its first picture shows until its last one has.
    bool isPlaying() const;
    /// True once it has played to its end, or at once when it cannot play.
    bool hasEnded() const;
    /// True when it names a file inside the assets folder that is there, in a build that can
    /// decode videos; whether the file decodes is known only once it is prepared.
    bool canPlay() const;
    int prepareRequests() const;
    int playRequests() const;
};

/// An animation state machine driven by named triggers.
class AnimationController : public ComponentHandle {
public:
    static constexpr const char* kComponent = "AnimationController";
    /// Whether the object carries this component.
    static bool presentOn(const SceneObject& object);
    using ComponentHandle::ComponentHandle;
    void setTrigger(const std::string& trigger) const;
    /// The name of the state that plays now.
    std::string state() const;
    /// Where a state's `along` keyframes lead, from the object's rest position in logical pixels.
    void setReach(Vec2 reach) const;
    Vec2 reach() const;
};

}  // namespace pelita
