#include "script.h"

#include "registry.h"
#include "world.h"

namespace pelita {

const std::string& Script::scriptName() const { return info_->name; }

void Script::startRoutine(const char* name, Routine routine) { world_->startRoutine(*this, name, std::move(routine)); }

Log& Script::log() const { return world_->log(); }
Random& Script::random() const { return world_->random(); }
PersistentStore& Script::store() const { return world_->store(); }
Input& Script::input() const { return world_->input(); }
Assets& Script::assets() const { return world_->assets(); }
void Script::loadScene(const std::string& name) const { world_->loadScene(name); }

}  // namespace pelita
