/*
 * Splits a word into syllables, lays a text for each across a row, then lights and says them in
 * turn before the whole word and the fanfare. start() builds the row first because the routine
 * walks `shown_`, and each copy's name doubles as the name of its sound. All speech goes through
 * the one `voice`, so every line is waited out before the next.
 */
#include "boards/sounding_out.h"

#include "boards/syllables.h"
#include "media/all_quiet.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace pelita {

namespace {

// Looks at direct children only and takes the first match; a missing one throws, naming the
// parent's path.
SceneObject childNamed(const SceneObject& parent, const char* name) {
    for (const SceneObject& c : parent.children())
        if (c.name() == name) return c;
    throw ScriptError("'" + parent.path() + "' has no child '" + name + "'");
}

}  // namespace

void SoundingOut::start() {
    layOut(syllablesOf(word));
    startRoutine("readAloud", readAloud());
}

// Centres the row on x = 0. For ku-cing at 40 a letter the width is 80 + 40 + 160 = 280, so x
// starts at -140 and the copies are centred at -100 and 60.
void SoundingOut::layOut(const std::vector<std::string>& syllables) {
    const SceneObject model = childNamed(row, "suku");
    model.hide();
    const float gap = letterWidth;
    float width = 0;
    for (const std::string& s : syllables) width += static_cast<float>(s.size()) * letterWidth;
    // The sizes are unsigned, so for an empty word 0 - 1 would wrap to a huge count of gaps.
    width += gap * static_cast<float>(syllables.size() > 0 ? syllables.size() - 1 : 0);
    float x = -width / 2;
    for (const std::string& s : syllables) {
        const SceneObject one = model.clone();
        one.setParent(row);
        // readAloud() builds the clip's path from this name, so renaming the copies would lose
        // their sounds. Syllables come lowered, and so does the path.
        one.setName("suku-" + s);
        const float w = static_cast<float>(s.size()) * letterWidth;
        one.setLocalPosition({x + w / 2, 0, 0});
        childNamed(one, "redup").text().setText(s);
        childNamed(one, "nyala").text().setText(s);
        one.show();
        shown_.push_back(one);
        x += w + gap;
    }
    light(-2);
}

void SoundingOut::light(int which) {
    // -2 lights none; -1 all of them, for the whole word.
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const bool on = which == -1 || static_cast<int>(i) == which;
        childNamed(shown_[i], "nyala").setActive(on);
        childNamed(shown_[i], "redup").setActive(!on);
    }
}

void SoundingOut::say(const SoundClip& c) const {
    voice.setClip(c);
    voice.play();
}

// An empty word leaves `shown_` empty, so it goes straight to `clip` and the fanfare.
Routine SoundingOut::readAloud() {
    while (!allQuiet(quiet)) co_await wait(kListen);
    // A word of one syllable is said once, not twice over.
    if (shown_.size() > 1)
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            light(static_cast<int>(i));
            const std::string path = "sounds/" + shown_[i].name() + ".ogg";
            const SoundClip syllable(assets().clip(path));
            if (syllable.get().exists) {
                say(syllable);
                while (voice.isPlaying()) co_await wait(kListen);
            } else {
                // A missing clip does not stop the reading: the syllable stays lit for this pause
                // and the one below, 0.5 seconds at the default.
                log().error(scriptName() + ": no clip '" + path + "' for the word '" + word + "'");
                co_await wait(pause);
            }
            co_await wait(pause);
        }
    light(-1);
    say(clip);
    while (voice.isPlaying()) co_await wait(kListen);
    co_await wait(pause);
    fanfare.play();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<SoundingOut>("SoundingOut", [](ScriptType<SoundingOut>& t) {
        t.field("voice", &SoundingOut::voice)
            .field("word", &SoundingOut::word)
            .field("clip", &SoundingOut::clip)
            .field("row", &SoundingOut::row)
            .field("quiet", &SoundingOut::quiet)
            .field("fanfare", &SoundingOut::fanfare)
            .field("letterWidth", &SoundingOut::letterWidth)
            .field("pause", &SoundingOut::pause);
    });
});

}  // namespace
}  // namespace pelita
