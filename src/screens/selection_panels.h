#pragma once

#include <vector>

#include "platform/scene_object.h"
#include "platform/script.h"

namespace pelita {

// Game-selection screens: one panel per game, exactly one showing. Every hook and handler
// sets every panel once, in field order, the chosen one on and the rest off.

/// Eight game panels and their handlers, shared by both selection screens.
class GamePanels : public Script {
public:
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

protected:
    /// Every panel of the screen, in field order.
    virtual std::vector<const SceneObject*> panels() const {
        return {&game1, &game2, &game3, &game4, &game5, &game6, &game7, &game8};
    }
    void showOnly(const SceneObject& chosen) const;
};

/// A tutorial panel before the eight game panels; the screen opens on the tutorial.
class sceneku : public GamePanels {
public:
    void start() override { Tutorail(); }
    void Tutorail() { showOnly(tutorial); }

    SceneObject tutorial;

protected:
    std::vector<const SceneObject*> panels() const override {
        std::vector<const SceneObject*> all{&tutorial};
        for (const SceneObject* game : GamePanels::panels()) all.push_back(game);
        return all;
    }
};

/// The eight game panels alone; the screen opens on the first game.
class makanan : public GamePanels {
public:
    void start() override { Game1(); }
};

}  // namespace pelita
