/*
 * Moves the game from scene to scene on a press, a bound click or the space bar. The first two
 * load at once; the space bar goes through a routine that lets an animation play first.
 */
#include "screens/scene_change.h"

#include "platform/registry.h"

namespace pelita {

void tombol::pointerDown() { loadScene("main"); }

void sceneTransition::update() {
    // Every new key-down starts one more closing; holding the key down is not a new key-down.
    if (keyDown(Key::Space)) startRoutine("LoadScane", LoadScane());
}

Routine sceneTransition::LoadScane() {
    // The trigger only sets the animation going; the 1.5 second wait gives it time before the
    // scene is replaced, so a longer closing needs a longer wait.
    transitionAnim.setTrigger("end");
    co_await wait(1.5);
    loadScene(sceneName);
}

namespace {

template <class S>
void declareSceneChanger(ScriptType<S>& t) {
    t.handler("changemenuscene", &S::changemenuscene);
}

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<menutombol>("menutombol", declareSceneChanger<menutombol>);
    r.add<tombol>("tombol", [](ScriptType<tombol>&) {});
    r.add<sceneTransition>("sceneTransition", [](ScriptType<sceneTransition>& t) {
        t.field("transitionAnim", &sceneTransition::transitionAnim).field("sceneName", &sceneTransition::sceneName);
    });
    // Five script names share one type with no fields or handlers.
    r.addAll<IdleScript>({"dua22", "randomku", "iklanbroo", "transisi", "btnFX"}, [](ScriptType<IdleScript>&) {});
});

}  // namespace
}  // namespace pelita
