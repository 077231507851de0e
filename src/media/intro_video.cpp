#include "media/intro_video.h"

#include "platform/registry.h"

namespace pelita {

void vidoea::start() { startRoutine("PlayVideo", PlayVideo()); }

// One request and at most one look a second later: a slow video is not asked again.
Routine vidoea::PlayVideo() {
    videoPlayer.prepare();
    if (videoPlayer.isPrepared()) co_return;
    co_await wait(1.0);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<vidoea>("vidoea", [](ScriptType<vidoea>& t) {
        t.field("tampilan", &vidoea::tampilan)
            .field("videoPlayer", &vidoea::videoPlayer)
            .field("suara", &vidoea::suara);
    });
});

}  // namespace
}  // namespace pelita
