// The limits of a scene file: how deep its JSON may nest, how long its lists may be, and how much
// its templates may make. Each is refused with a clear problem before it can take the memory or
// the time of the machine that reads it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/json_file.h"
#include "platform/scene/scene_library.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string repeat(const std::string& s, std::size_t times) {
    std::string out;
    out.reserve(s.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += s;
    return out;
}

// -------------------------------------------------------------------------------------------
// Parsing

/// `levels` lists inside one another around `inner`.
std::string lists(std::size_t levels, const std::string& inner = "") {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

/// `levels` objects inside one another, each holding the next as "a", around `inner`.
std::string objects(std::size_t levels, const std::string& inner = "") {
    return repeat(R"({"a": )", levels - 1) + "{" + inner + "}" + std::string(levels - 1, '}');
}

struct DepthCase {
    const char* name;
    std::string text;
    bool accepted;
};

// A value may lie inside at most 256 lists or objects: the 257th may be opened only empty.
const DepthCase kDepthCases[] = {
    {"a number inside 256 lists", lists(256, "1"), true},
    {"a number inside 257 lists", lists(257, "1"), false},
    {"an empty list inside 256 lists", lists(257), true},
    {"an empty list inside 257 lists", lists(258), false},
    {"a string inside 256 objects", objects(256, R"("a": "x")"), true},
    {"a string inside 257 objects", objects(257, R"("a": "x")"), false},
    {"an empty object inside 256 objects", objects(257), true},
    {"an empty object inside 257 objects", objects(258), false},
    {"brackets inside a string are text", R"({"a": ")" + lists(1000) + R"("})", true},
    {"an escaped quote does not end the string", R"({"a": "\")" + lists(1000) + R"("})", true},
    {"a hundred thousand lists", lists(100'000), false},
};

TEST(JsonLimits, NestingIsRefusedPastTheLimitAndNotBefore) {
    for (const DepthCase& c : kDepthCases) {
        std::string why;
        const auto doc = parseJson(c.text, why);
        EXPECT_EQ(doc.has_value(), c.accepted) << c.name << ": " << why;
        if (!c.accepted) {
            EXPECT_EQ(why, "nested more than 256 levels deep") << c.name;
        }
    }
}

TEST(JsonLimits, WhatIsWrongBeforeTheDeepPartIsToldAsItIs) {
    // The parse reads in order: a syntax error ahead of a deep list is the error told.
    std::string why;
    EXPECT_FALSE(parseJson(R"({"a": 1,, "b": )" + lists(1000) + "}", why));
    EXPECT_NE(why.find("syntax error"), std::string::npos) << why;
    EXPECT_FALSE(parseJson(R"({"a": )" + lists(1000) + R"(, "b": 1,,})", why));
    EXPECT_EQ(why, "nested more than 256 levels deep");
}

TEST(JsonLimits, AStreamIsReadWithTheSameLimits) {
    std::string why;
    std::istringstream deep(lists(300));
    EXPECT_FALSE(parseJson(deep, why));
    EXPECT_EQ(why, "nested more than 256 levels deep");
    std::istringstream broken("{\"skor\": 4");
    EXPECT_FALSE(parseJson(broken, why));
    EXPECT_NE(why.find("parse error"), std::string::npos) << why;
    std::istringstream good(R"({"skor": 4, "a": [1, {"b": null}]})");
    const auto doc = parseJson(good, why);
    ASSERT_TRUE(doc);
    EXPECT_EQ(*doc, json::parse(R"({"skor": 4, "a": [1, {"b": null}]})"));
}

TEST(JsonLimits, TheParseTakesEachValueOnceHoweverLongItsList) {
    // A list of n objects is 2n + 2 events (each object begun and ended, the list too), each
    // taken once: a parse that went back over the list at every object would do n^2 / 2 more.
    struct Case {
        const char* item;
        std::size_t eventsEach;
    };
    for (const Case& c : {Case{"{}", 2}, Case{R"({"name": "o", "size": [1, 2]})", 9}, Case{"[]", 2}}) {
        for (const std::size_t n : {std::size_t{10'000}, std::size_t{100'000}, std::size_t{300'000}}) {
            SCOPED_TRACE(std::string(c.item) + " times " + std::to_string(n));
            const std::string text = "[" + repeat(std::string(c.item) + ",", n - 1) + c.item + "]";
            std::string why;
            JsonParseWork work;
            const auto doc = parseJson(text, why, &work);
            ASSERT_TRUE(doc) << why;
            EXPECT_EQ(doc->size(), n);
            EXPECT_EQ(work.events, c.eventsEach * n + 2);
        }
    }
}

TEST(JsonLimits, AMillionObjectsInOneListAreReadWhole) {
    // Three bytes an object: well inside a file's 16 MB, so the reader must take it all.
    const std::size_t n = 1'000'000;
    std::string text = "[" + repeat("{},", n - 1) + "{}]";
    std::string why;
    const auto doc = parseJson(text, why);
    ASSERT_TRUE(doc) << why;
    ASSERT_EQ(doc->size(), n);
    EXPECT_TRUE((*doc)[n - 1].is_object());
}

// -------------------------------------------------------------------------------------------
// Templates

/// A scratch assets folder per test, removed afterwards.
class TemplateLimits : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pelita-limits-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes" / "templates");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "scenes" / (name + ".json"), std::ios::binary) << text;
    }
    /// The problems of checking scenes/NAME.json.
    std::vector<std::string> check(const std::string& name) {
        SceneLibrary library(dir);
        return library.checkFile(dir / "scenes" / (name + ".json")).problems;
    }
    fs::path dir;
};

/// A line of `problems` holding every one of `parts`.
bool anyLine(const std::vector<std::string>& problems, std::initializer_list<std::string> parts) {
    for (const std::string& p : problems) {
        bool all = true;
        for (const std::string& part : parts) all = all && p.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

struct TextCase {
    const char* name;
    const char* templateText;  // scenes/templates/grow.json
    std::size_t given;         // the length of the string the scene passes to it
};

// Under a kilobyte of template each, and a few values per level: only the text grows.
const TextCase kTextCases[] = {
    // The string passed on is the one given, ten times over: 10^k times as long k levels down.
    {"text grown ten times a level",
     R"({"objects": [{"name": "n", "children": [{"template": "grow", "params": {"s": "${s}${s}${s}${s}${s}${s}${s}${s}${s}${s}"}}]}]})",
     1000},
    // The string is passed on whole, to ten uses a level: 10^k copies of it k levels down.
    {"text copied to ten uses a level",
     R"({"objects": [{"name": "${s}"}, )"
     R"({"template": "grow", "params": {"s": "${s}"}}, {"template": "grow", "params": {"s": "${s}"}}, )"
     R"({"template": "grow", "params": {"s": "${s}"}}, {"template": "grow", "params": {"s": "${s}"}}, )"
     R"({"template": "grow", "params": {"s": "${s}"}}, {"template": "grow", "params": {"s": "${s}"}}, )"
     R"({"template": "grow", "params": {"s": "${s}"}}, {"template": "grow", "params": {"s": "${s}"}}, )"
     R"({"template": "grow", "params": {"s": "${s}"}}, {"template": "grow", "params": {"s": "${s}"}}]})",
     10000},
};

TEST_F(TemplateLimits, TextGrownByTemplatesStopsAtSixteenMegabytes) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "scenes" / "templates" / "grow.json", std::ios::binary) << c.templateText;
        write("bomb",
              R"({"objects": [{"template": "grow", "params": {"s": ")" + std::string(c.given, 'x') + R"("}}]})");
        const auto problems = check("bomb");
        EXPECT_TRUE(anyLine(problems, {"scenes/bomb.json", ".template",
                                       "templates make more than 16777216 bytes of text in all", "template 'grow'"}))
            << ::testing::PrintToString(problems);
    }
}

TEST_F(TemplateLimits, TextUpToTheLimitIsMadeInFull) {
    // Four templates, each making its string ten times as long: from n bytes given, the last
    // name holds 10,000 n bytes, and the templates make 11,110 n bytes in all.
    for (int k = 1; k <= 3; ++k)
        std::ofstream(dir / "scenes" / "templates" / ("g" + std::to_string(k) + ".json"), std::ios::binary)
            << R"({"objects": [{"template": "g)" << k + 1 << R"(", "params": {"s": ")" << repeat("${s}", 10)
            << R"("}}]})";
    std::ofstream(dir / "scenes" / "templates" / "g4.json", std::ios::binary)
        << R"({"objects": [{"name": ")" << repeat("${s}", 10) << R"("}]})";
    for (const std::size_t given : {std::size_t{1500}, std::size_t{1600}}) {
        SCOPED_TRACE(given);
        const bool fits = given * 11'110 < (16u << 20);
        write("large", R"({"objects": [{"template": "g1", "params": {"s": ")" + std::string(given, 'x') + R"("}}]})");
        SceneLibrary library(dir);
        SceneReport report;
        const json* doc = library.expanded("large", report);
        ASSERT_TRUE(doc);
        if (fits) {
            EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.problems);
            ASSERT_EQ((*doc)["objects"].size(), 1u);
            EXPECT_EQ((*doc)["objects"][0]["name"].get_ref<const std::string&>().size(), given * 10'000);
        } else {
            EXPECT_TRUE(anyLine(report.problems,
                                {"large.json", "objects[0] (template g1)[0] (template g2)[0] (template g3)[0].template",
                                 "templates make more than 16777216 bytes of text in all", "template 'g4'"}))
                << ::testing::PrintToString(report.problems);
        }
    }
}

TEST_F(TemplateLimits, MissingParametersAreToldAHundredTimesThenCounted) {
    // Each use of the template names a thousand parameters that nobody gives, and uses the
    // template ten times more: told one by one, that is gigabytes of problems.
    std::string missing;
    for (int i = 0; i < 1000; ++i) missing += "${a" + std::to_string(i) + "}";
    std::string uses = R"({"template": "missing"})";
    for (int i = 1; i < 10; ++i) uses += R"(, {"template": "missing"})";
    std::ofstream(dir / "scenes" / "templates" / "missing.json", std::ios::binary)
        << R"({"objects": [{"name": ")" << missing << R"("}, )" << uses << "]}";
    write("few", R"({"objects": [{"template": "missing"}]})");
    const auto problems = check("few");
    std::size_t told = 0;
    for (const std::string& p : problems) told += p.find("template parameter 'a") != std::string::npos;
    EXPECT_EQ(told, kMaxParameterProblems);
    // The first are told with their place, in order; the rest in one line.
    EXPECT_TRUE(anyLine(problems, {"few.json", "objects[0].params[0].name", "template parameter 'a0' is not given"}))
        << ::testing::PrintToString(problems);
    EXPECT_TRUE(anyLine(problems, {"few.json: file: ", "more template parameters are not given"}))
        << ::testing::PrintToString(problems);
    EXPECT_LT(problems.size(), kMaxParameterProblems + 5);
}

}  // namespace
}  // namespace pelita
