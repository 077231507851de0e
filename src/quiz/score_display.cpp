/*
 * Zeroes the stored score on start, then copies it into its own object's text every frame.
 */
#include "quiz/score_display.h"

#include <string>

#include "platform/components.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "quiz/score.h"

namespace pelita {

// Start hooks run before frame hooks, so this reset precedes the first text.
void skor::start() { store().setInt(kScoreKey, 0); }

void skor::update() { self().text().setText(std::to_string(store().getInt(kScoreKey))); }

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) { r.add<skor>("skor", [](ScriptType<skor>&) {}); });

}  // namespace
}  // namespace pelita
