/*
 * Carries out what scripts ask of an object's picture, button, text, sound, video and animation
 * parts. The handles hold no component data: a call looks it up in the object's ObjectData and
 * ends in a ScriptError when the part is absent, while presentOn answers that question without
 * throwing. Changes are written to the data first and then told to the world as an event, so an
 * observer finds the new state. Alpha changes, listeners and the playOnCreate and loop flags are
 * written without an event.
 */
#include "platform/components.h"

#include <filesystem>
#include <system_error>

#include "platform/assets.h"
#include "platform/engine/access.h"
#include "platform/engine/object_data.h"
#include "platform/engine/world.h"
#include "platform/errors.h"
#include "platform/script.h"
#include "platform/video/codec_loader.h"

namespace pelita {

// Never returns, so code after a call to it can rely on the component being there.
void ComponentHandle::missing(const char* component) const {
    throw ScriptError(object_.describe() + " has no " + component);
}

namespace {
// Returns a reference into the object's own data, so writing through it changes the component
// itself. The handle serves only to name the object in the error.
template <class Slot>
auto& need(Slot& slot, const ComponentHandle& h, const char* what) {
    if (!slot) throw ScriptError(h.object().describe() + " has no " + what);
    return *slot;
}
// Callers leave the event's object unset, because it is filled in here. With no observer the event
// is dropped, so no state may depend on it being emitted.
void notify(const SceneObject& o, WorldEvent e) {
    World* w = worldOf(o);
    if (!w->observed()) return;
    e.object = o.id();
    w->emit(e);
}
// An empty handle counts as not having the part; the test comes first so that dataOf is not asked
// about it.
template <class Slot>
bool has(const SceneObject& o, Slot ObjectData::*member) {
    const ObjectData* d = o ? &dataOf(o) : nullptr;
    return d && (d->*member).has_value();
}
}  // namespace

bool UiImage::presentOn(const SceneObject& o) { return has(o, &ObjectData::image); }
bool UiButton::presentOn(const SceneObject& o) { return has(o, &ObjectData::button); }
bool UiText::presentOn(const SceneObject& o) { return has(o, &ObjectData::text); }
bool UiTextureView::presentOn(const SceneObject& o) { return o && dataOf(o).textureView; }
bool SoundPlayer::presentOn(const SceneObject& o) { return o && !dataOf(o).players.empty(); }
bool VideoPlayback::presentOn(const SceneObject& o) { return has(o, &ObjectData::video); }
bool AnimationController::presentOn(const SceneObject& o) { return has(o, &ObjectData::animation); }

// UiImage ------------------------------------------------------------------------------------

ImageAsset UiImage::picture() const { return ImageAsset(need(dataOf(object_).image, *this, "UiImage").picture); }

void UiImage::setPicture(const ImageAsset& picture) const {
    need(dataOf(object_).image, *this, "UiImage").picture = picture.info();
    // An unwired picture is allowed and clears the image. Its name() would throw, so the event
    // then carries an empty text.
    notify(object_, {.type = EventType::Picture, .text = picture ? picture.name() : std::string()});
}

Color UiImage::color() const { return need(dataOf(object_).image, *this, "UiImage").color; }

void UiImage::setColor(Color color) const {
    need(dataOf(object_).image, *this, "UiImage").color = color;
    notify(object_, {.type = EventType::Colour, .colour = color});
}

float UiImage::displayedAlpha() const {
    return need(dataOf(object_).image, *this, "UiImage").alphaAt(worldOf(object_)->now());
}

void UiImage::setDisplayedAlpha(float alpha) const {
    ImageData& im = need(dataOf(object_).image, *this, "UiImage");
    im.alpha = alpha;
    // Ends a running fade, so the value set here is not left competing with it.
    im.fading = false;
}

void UiImage::crossFadeAlpha(float alpha, double seconds) const {
    ImageData& im = need(dataOf(object_).image, *this, "UiImage");
    const Ticks now = worldOf(object_)->now();
    // The new fade starts from the alpha shown at this moment, so interrupting another fade causes
    // no jump. It must be read before the fields below are overwritten, since alphaAt works from
    // this same data.
    im.fadeFrom = im.alphaAt(now);
    im.fadeTo = alpha;
    im.fadeStart = now;
    im.fadeEnd = now + secondsToTicks(seconds);
    im.fading = seconds > 0;
    // With zero or negative seconds there is nothing to fade over, so the target takes effect at
    // once.
    if (!im.fading) im.alpha = alpha;
}

// UiButton -----------------------------------------------------------------------------------

bool UiButton::interactable() const { return need(dataOf(object_).button, *this, "UiButton").interactable; }

void UiButton::setInteractable(bool on) const {
    need(dataOf(object_).button, *this, "UiButton").interactable = on;
    notify(object_, {.type = EventType::Interactable, .flag = on});
}

UiImage UiButton::image() const {
    // Called only for its check: an object without a button is reported as lacking UiButton, even
    // if it has an image.
    need(dataOf(object_).button, *this, "UiButton");
    return object_.image();
}

// Listeners are appended without looking for duplicates, so adding the same one twice leaves two
// entries. The owner is kept both by id and by plain pointer, and the pointer does not keep the
// script alive.
void UiButton::addListener(Script& owner, const char* name, std::function<void()> call) const {
    need(dataOf(object_).button, *this, "UiButton")
        .listeners.push_back({owner.self().id(), &owner, name, std::move(call)});
}

int UiButton::listenerCount() const {
    return static_cast<int>(need(dataOf(object_).button, *this, "UiButton").listeners.size());
}

// UiText -------------------------------------------------------------------------------------

const std::string& UiText::text() const { return need(dataOf(object_).text, *this, "UiText").text; }

void UiText::setText(const std::string& text) const {
    std::string& current = need(dataOf(object_).text, *this, "UiText").text;
    // Setting the same text again emits nothing, unlike the picture and colour setters, which
    // report every call.
    if (current == text) return;
    current = text;
    notify(object_, {.type = EventType::Text, .text = text});
}

// SoundPlayer --------------------------------------------------------------------------------

PlayerData& SoundPlayer::player() const {
    auto& players = dataOf(object_).players;
    // The negative test must come before the cast below, which would turn -1 into a huge index.
    if (index_ < 0 || index_ >= static_cast<int>(players.size())) missing("SoundPlayer");
    return players[static_cast<std::size_t>(index_)];
}

SoundClip SoundPlayer::clip() const { return SoundClip(player().clip); }

void SoundPlayer::setClip(const SoundClip& clip) const {
    // An unwired clip field ends the caller here, like any other unwired field.
    player().clip = &clip.get();
    // A new clip does not carry on the old one's playback. Only ClipSet is emitted for this, not
    // Stopped.
    player().playing = false;
    notify(object_, {.type = EventType::ClipSet, .player = index_, .clip = clip.info()});
}

void SoundPlayer::play() const {
    // Throws if the player is missing, before anything is asked of the world.
    player();
    playSound(*worldOf(object_), object_.id(), index_);
}

void SoundPlayer::stop() const {
    player().playing = false;
    notify(object_, {.type = EventType::Stopped, .player = index_});
}

void SoundPlayer::playOneShot(const SoundClip& clip, float volumeScale) const {
    player();
    // Moves the turn on even when nobody observes. In a set of three takes with turn 2, this
    // sounds the third and leaves turn at 0. The event carries that take, not the set.
    const ClipInfo& info = clip.get().nextTake();
    notify(object_, {.type = EventType::OneShot, .player = index_, .clip = &info, .volume = volumeScale});
}

bool SoundPlayer::playOnCreate() const { return player().playOnCreate; }
void SoundPlayer::setPlayOnCreate(bool on) const { player().playOnCreate = on; }
bool SoundPlayer::loop() const { return player().loop; }
void SoundPlayer::setLoop(bool on) const { player().loop = on; }
bool SoundPlayer::isPlaying() const { return player().playing; }
int SoundPlayer::timesPlayed() const { return player().plays; }

// VideoPlayback ------------------------------------------------------------------------------

void VideoPlayback::prepare() const {
    VideoData& v = need(dataOf(object_).video, *this, "VideoPlayback");
    ++v.prepareRequests;
    // Emitted before the work starts, so the request precedes any event prepareVideo may cause.
    notify(object_, {.type = EventType::VideoPrepare, .text = v.video});
    prepareVideo(*worldOf(object_), object_.id());
}

bool VideoPlayback::isPrepared() const {
    return videoPrepared(*worldOf(object_), need(dataOf(object_).video, *this, "VideoPlayback"));
}

void VideoPlayback::play() const {
    VideoData& v = need(dataOf(object_).video, *this, "VideoPlayback");
    ++v.playRequests;
    notify(object_, {.type = EventType::VideoPlay, .text = v.video});
    playVideo(*worldOf(object_), object_.id());
}

bool VideoPlayback::isPlaying() const { return need(dataOf(object_).video, *this, "VideoPlayback").playing; }

bool VideoPlayback::hasEnded() const { return videoEnded(need(dataOf(object_).video, *this, "VideoPlayback")); }

bool VideoPlayback::canPlay() const {
    const VideoData& v = need(dataOf(object_).video, *this, "VideoPlayback");
    // The cheap tests come first; the resolver is reached only if they pass, and each time it is,
    // its given or refused count goes up.
    return !v.failed && video::codecsMayLoad() && resolveAsset(worldOf(object_)->assets().files(), v.video);
}

int VideoPlayback::prepareRequests() const {
    return need(dataOf(object_).video, *this, "VideoPlayback").prepareRequests;
}
int VideoPlayback::playRequests() const { return need(dataOf(object_).video, *this, "VideoPlayback").playRequests; }

// AnimationController ------------------------------------------------------------------------

void AnimationController::setTrigger(const std::string& trigger) const {
    AnimationData& a = need(dataOf(object_).animation, *this, "AnimationController");
    // Recorded even when no transition answers to the trigger.
    a.triggersSet.push_back(trigger);
    const std::string current = a.states.empty() ? "" : a.states[static_cast<std::size_t>(a.current)].name;
    for (const AnimationTransition& t : a.transitions) {
        // A transition applies from any state when its from is empty or "*". In state "idle", a
        // trigger "wave" skips a transition from "sleep" and takes the next one from "idle" or
        // "*".
        if (t.trigger != trigger || !(t.from.empty() || t.from == "*" || t.from == current)) continue;
        for (std::size_t i = 0; i < a.states.size(); ++i)
            if (a.states[i].name == t.to) {
                a.current = static_cast<int>(i);
                // Restarts the state's clock, also when a transition leads back to the state it
                // came from.
                a.stateStart = worldOf(object_)->now();
                a.resting = false;
            }
        // The first matching transition decides, even if its target names no known state; the
        // current state then stays.
        break;
    }
    notify(object_, {.type = EventType::Trigger, .text = trigger});
}

void AnimationController::setReach(Vec2 reach) const {
    need(dataOf(object_).animation, *this, "AnimationController").reach = reach;
    notify(object_, {.type = EventType::Reach, .position = Vec3(reach)});
}

Vec2 AnimationController::reach() const { return need(dataOf(object_).animation, *this, "AnimationController").reach; }

std::string AnimationController::state() const {
    const AnimationData& a = need(dataOf(object_).animation, *this, "AnimationController");
    // Without states the index has nothing to point at, so the name is empty.
    return a.states.empty() ? "" : a.states[static_cast<std::size_t>(a.current)].name;
}

}  // namespace pelita
