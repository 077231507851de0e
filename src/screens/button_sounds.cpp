#include "screens/button_sounds.h"

#include "platform/registry.h"

namespace pelita {

void btnF::HoverSound() { myFx.playOneShot(hoverFx, 1.0f); }

void btnF::ClickSound() { myFx.playOneShot(clickFx, 1.0f); }

// The player is set up here and not in the scene, so any button can take the script. When the
// object already had a player, that first one is the one set up and heard.
void cliksound::start() {
    self().addSoundPlayer();
    source().setClip(sound);
    source().setPlayOnCreate(false);
    button().addListener(*this, &cliksound::PlaySound, "PlaySound");
}

void cliksound::PlaySound() { source().playOneShot(sound, 1.0f); }

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<btnF>("btnF", [](ScriptType<btnF>& t) {
        t.field("myFx", &btnF::myFx)
            .field("hoverFx", &btnF::hoverFx)
            .field("clickFx", &btnF::clickFx)
            .handler("HoverSound", &btnF::HoverSound)
            .handler("ClickSound", &btnF::ClickSound)
            .handler("changemenuscene", &btnF::changemenuscene);
    });
    r.add<cliksound>("cliksound", [](ScriptType<cliksound>& t) {
        t.field("sound", &cliksound::sound).handler("changemenuscene", &cliksound::changemenuscene);
    });
});

}  // namespace
}  // namespace pelita
