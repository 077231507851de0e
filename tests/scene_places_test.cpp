// How a scene's problems name the place of the value: deep in children, in a component's
// lists, in a script's fields and in event bindings. The builder spells a place only when it
// tells a problem, so these are the whole texts, as `pelita check` prints them.

#include <gtest/gtest.h>

#include "support.h"

namespace pelita {
namespace {

using nlohmann::json;

// Builds the document in the World of a fresh Harness, so no object left by another test can turn
// up in a path. The return value of the build is not used: the report alone tells what was found.
std::vector<std::string> problemsOf(const json& doc) {
    test::Harness h;
    SceneReport report;
    SceneLibrary::buildDocument(h.world, doc, report);
    return report.problems;
}

TEST(ScenePlaces, EachProblemNamesTheFileTheObjectAndTheField) {
    // Each bad value sits where its place has to be spelled step by step. "ring" is the first
    // child of the second child, hence children[1].children[0], because "ok" takes index 0. In the
    // same way alpha[0] is a proper pair while alpha[1] has three numbers, and sound[0] and
    // sound[1] each bring a problem of their own.
    const json board = {
        {"name", "Board"},
        {"children",
         {{{"name", "ok"}},
          {{"name", "deep"},
           {"children",
            {{{"name", "ring"},
              {"position", {1}},
              {"animation",
               {{"states", {{{"name", "turn"}, {"loop", "yes"}, {"alpha", {{0, 1}, {1, 2, 3}}}}}},
                {"transitions", {{{"trigger", "go"}, {"to", "nowhere"}}}}}},
              {"sound", {{{"clip", {{"takes", json::array()}}}}, {{"volume", 2}}}},
              {"wobble", true}}}}}}},
        {"scripts",
         {{{"script", "SpokenWord"}, {"fields", {{"voice", "Board/nobody"}, {"loudness", 1}}}},
          {{"script", "NoSuchScript"}}}},
        {"events", {{"drag", {"Board:SpokenWord.Nothing", "nocolon"}}, {"pinch", "Board:SpokenWord.Say"}}}};
    // A value inside a named object is told with the object's path and then its indexed place in
    // brackets. The unknown key 'wobble' is told by the indexed place alone.
    const std::vector<std::string> expected = {
        "scene: objects[0].children[1].children[0].wobble: unknown key 'wobble'",
        "scene: Board/deep/ring (objects[0].children[1].children[0]).position: expected a list of 2 to 3 numbers",
        "scene: Board/deep/ring (objects[0].children[1].children[0]).animation.states[0].loop: expected true or false",
        "scene: Board/deep/ring (objects[0].children[1].children[0]).animation.states[0].alpha[1]: expected a list of "
        "2 numbers",
        "scene: Board/deep/ring (objects[0].children[1].children[0]).animation.transitions[0].to: unknown state "
        "'nowhere'",
        "scene: Board/deep/ring (objects[0].children[1].children[0]).sound[0].clip.takes: the list of takes is empty; "
        "it needs at least one take",
        "scene: Board/deep/ring (objects[0].children[1].children[0]).sound[1].volume: expected a number from 0 to 1, "
        "not 2",
        "scene: Board (objects[0]) scripts[0] (SpokenWord).fields.loudness: unknown field 'loudness' of script "
        "'SpokenWord'",
        "scene: Board (objects[0]) scripts[0] (SpokenWord).fields.voice: unknown object path 'Board/nobody'",
        "scene: Board (objects[0]) scripts[1].script: unknown script 'NoSuchScript'",
        "scene: Board (objects[0]) events.drag[0]: unknown handler 'Nothing' of script 'SpokenWord'",
        "scene: Board (objects[0]) events.drag[1]: 'nocolon' is not of the form object:script.handler",
        "scene: Board (objects[0]) events.pinch: unknown event 'pinch' (click, hover, drag or drop)",
    };
    const std::vector<std::string> problems = problemsOf({{"objects", {board}}});
    // The two lists are compared by membership, once in each direction, so the order of the
    // problems is free here.
    for (const std::string& p : expected)
        EXPECT_NE(std::find(problems.begin(), problems.end(), p), problems.end()) << p;
    for (const std::string& p : problems) {
        // Messages about unwired fields pass without being listed. Any other message that is not
        // in the list fails the test.
        if (p.find("is not wired") != std::string::npos) continue;
        EXPECT_NE(std::find(expected.begin(), expected.end(), p), expected.end()) << "also told: " << p;
    }
}

TEST(ScenePlaces, ATopLevelKeyAndATemplateListAreNamedFromTheFile) {
    // The second object has no name to build a path from, so its index is all that can be told.
    // Here the whole vectors are compared, order included: the unknown top-level key comes first,
    // although it is written last.
    const std::vector<std::string> problems =
        problemsOf({{"objects", {{{"name", "a"}}, {{"size", {1, 2}}}}}, {"extra", 1}});
    const std::vector<std::string> expected = {
        "scene: extra: unknown key 'extra'",
        "scene: objects[1]: an object needs a \"name\"",
    };
    EXPECT_EQ(problems, expected);
}

}  // namespace
}  // namespace pelita
