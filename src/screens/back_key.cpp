/*
 * Loads a scene or asks to quit when either of two keys goes down.
 */
#include "screens/back_key.h"

#include "platform/registry.h"

namespace pelita {

void BackKey::update() {
    if (!keyDown(Key::Back) && !keyDown(Key::Escape)) return;
    // A load waits for the next frame's start, so this frame still finishes in the old scene.
    if (sceneName.empty())
        quitGame();
    else
        loadScene(sceneName);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<BackKey>("BackKey", [](ScriptType<BackKey>& t) { t.field("sceneName", &BackKey::sceneName); });
});

}  // namespace
}  // namespace pelita
