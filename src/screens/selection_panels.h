#pragma once

#include "platform/scene_object.h"
#include "platform/script.h"

namespace pelita {

// Game-selection screens: one panel per game, exactly one showing. Every hook and handler
// sets every panel once, in field order, the chosen one on and the rest off.

/// A tutorial panel and eight game panels; the screen opens on the tutorial.
class sceneku : public Script {
public:
    void start() override { Tutorail(); }
    void Tutorail() { showOnly(tutorial); }
    void Game1() { showOnly(game1); }
    void Game2() { showOnly(game2); }
    void Game3() { showOnly(game3); }
    void Game4() { showOnly(game4); }
    void Game5() { showOnly(game5); }
    void Game6() { showOnly(game6); }
    void Game7() { showOnly(game7); }
    void Game8() { showOnly(game8); }

    SceneObject tutorial;
    SceneObject game1;
    SceneObject game2;
    SceneObject game3;
    SceneObject game4;
    SceneObject game5;
    SceneObject game6;
    SceneObject game7;
    SceneObject game8;

private:
    void showOnly(const SceneObject& chosen);
};

/// Eight game panels; the screen opens on the first game.
class makanan : public Script {
public:
    void start() override { Game1(); }
    void Game1() { showOnly(game1); }
    void Game2() { showOnly(game2); }
    void Game3() { showOnly(game3); }
    void Game4() { showOnly(game4); }
    void Game5() { showOnly(game5); }
    void Game6() { showOnly(game6); }
    void Game7() { showOnly(game7); }
    void Game8() { showOnly(game8); }

    SceneObject game1;
    SceneObject game2;
    SceneObject game3;
    SceneObject game4;
    SceneObject game5;
    SceneObject game6;
    SceneObject game7;
    SceneObject game8;

private:
    void showOnly(const SceneObject& chosen);
};

}  // namespace pelita
