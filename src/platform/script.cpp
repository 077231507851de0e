/*
 * Forwards what a scene script asks for to the World that runs it, so scripts need no access to
 * the World itself. The world_ and info_ pointers start null and are private to Script and its
 * friend World, so a derived class's constructor, which runs before they are set, must not use
 * these calls.
 */
#include "platform/script.h"

#include "platform/engine/world.h"
#include "platform/registry.h"

namespace pelita {

const std::string& Script::scriptName() const { return info_->name; }

void Script::startRoutine(const char* name, Routine routine) { world_->startRoutine(*this, name, std::move(routine)); }

Log& Script::log() const { return world_->log(); }
Random& Script::random() const { return world_->random(); }
PersistentStore& Script::store() const { return world_->store(); }
Assets& Script::assets() const { return world_->assets(); }
advert::Service& Script::advert() const { return world_->advert(); }
void Script::loadScene(const std::string& name) const { world_->loadScene(name); }
void Script::quitGame() const { world_->requestQuit(); }

Vec3 Script::pointerPosition() const { return world_->input().pointerPosition(); }
bool Script::keyDown(Key key) const { return world_->input().keyDown(key); }
SceneObject Script::selectedObject() const { return world_->selectedObject(); }
std::vector<SceneObject> Script::findWithTag(const std::string& tag) const { return world_->findWithTag(tag); }
std::uint64_t Script::worldInstance() const { return world_->instance(); }
std::uint64_t Script::soundsBegun() const { return world_->soundsBegun(); }
void Script::note(const std::string& text) const {
    // The event is built only when the World is observed, but the caller has made the text by then
    // either way.
    if (world_->observed()) world_->emit({.type = EventType::Note, .object = self_.id(), .text = text});
}

}  // namespace pelita
