#pragma once

#include <string>

#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// The one way a button leaves its scene: the scene data binds a click to `changemenuscene`
/// with the scene's name. Button scripts that also make sounds derive from this, so every
/// button that changes the scene does it alike.
class SceneChanger : public Script {
public:
    void changemenuscene(const std::string& scenename) { loadScene(scenename); }
};

/// A plain scene-changing button.
class menutombol : public SceneChanger {};

/// A press anywhere on its collider goes back to the main menu.
class tombol : public Script {
public:
    void pointerDown() override;
};

/// The space bar plays the closing animation and then opens `sceneName`.
class sceneTransition : public Script {
public:
    void update() override;

    AnimationController transitionAnim;
    std::string sceneName;

private:
    Routine LoadScane();
};

/// Scripts that some scenes carry without any behaviour of their own.
class IdleScript : public Script {};

}  // namespace pelita
