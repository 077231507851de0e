#include "boards/syllables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;
using Split = std::vector<std::string>;

// Every word the game teaches, on the word boards, the quiz and the number pages, split as the
// voice sounds it out. A board with a word missing here fails the test below, so no word ships
// without a split someone has looked at.
const std::map<std::string, Split>& shippedWords() {
    static const std::map<std::string, Split> words = {
        {"a", {"a"}},
        {"ibu", {"i", "bu"}},
        {"api", {"a", "pi"}},
        {"ayam", {"a", "yam"}},
        {"bola", {"bo", "la"}},
        {"kuda", {"ku", "da"}},
        {"sapi", {"sa", "pi"}},
        {"kelinci", {"ke", "lin", "ci"}},
        {"bunga", {"bu", "nga"}},
        {"gajah", {"ga", "jah"}},
        {"kucing", {"ku", "cing"}},
        {"ikan", {"i", "kan"}},
        {"beruang", {"be", "ru", "ang"}},
        {"komodo", {"ko", "mo", "do"}},
        {"air", {"a", "ir"}},
        {"ubi", {"u", "bi"}},
        {"tas", {"tas"}},
        {"jam", {"jam"}},
        {"kue", {"ku", "e"}},
        {"bus", {"bus"}},
        {"apel", {"a", "pel"}},
        {"hati", {"ha", "ti"}},
        {"topi", {"to", "pi"}},
        {"roti", {"ro", "ti"}},
        {"pita", {"pi", "ta"}},
        {"baju", {"ba", "ju"}},
        {"ular", {"u", "lar"}},
        {"kambing", {"kam", "bing"}},
    };
    return words;
}

TEST(Syllables, SplitsEveryShippedWord) {
    for (const auto& [word, expected] : shippedWords()) EXPECT_EQ(syllablesOf(word), expected) << word;
}

// The corners of the rule, each with the word that shows it.
TEST(Syllables, FollowsTheRuleAtItsEdges) {
    const std::vector<std::pair<std::string, Split>> cases = {
        // The consonant pairs stay whole and open the next syllable.
        {"bunga", {"bu", "nga"}},
        {"hanya", {"ha", "nya"}},
        {"akhir", {"a", "khir"}},
        {"masyarakat", {"ma", "sya", "ra", "kat"}},
        // At a word's start or end a pair is simply part of its syllable.
        {"nyamuk", {"nya", "muk"}},
        {"syukur", {"syu", "kur"}},
        {"pisang", {"pi", "sang"}},
        // Two consonants that are no pair split.
        {"kambing", {"kam", "bing"}},
        {"gunting", {"gun", "ting"}},
        // Three: the last goes on, or the last pair does.
        {"bangsa", {"bang", "sa"}},
        {"instan", {"ins", "tan"}},
        {"insyaf", {"in", "syaf"}},
        {"mangga", {"mang", "ga"}},
        // A closing ai, au or oi is one syllable only at the word's end.
        {"pantai", {"pan", "tai"}},
        {"pulau", {"pu", "lau"}},
        {"amboi", {"am", "boi"}},
        {"baik", {"ba", "ik"}},
        {"main", {"ma", "in"}},
        {"kue", {"ku", "e"}},
        {"ai", {"ai"}},
        // Vowels side by side split.
        {"beruang", {"be", "ru", "ang"}},
        {"biola", {"bi", "o", "la"}},
        // Consonants before the first vowel and after the last.
        {"struk", {"struk"}},
        {"bus", {"bus"}},
        // Upper case is lowered; a byte that is not a letter is a consonant.
        {"KuCing", {"ku", "cing"}},
        {"ku-da", {"ku-", "da"}},
    };
    for (const auto& [word, expected] : cases) EXPECT_EQ(syllablesOf(word), expected) << word;
}

TEST(Syllables, AWordWithoutAVowelIsOneSyllableAndAnEmptyOneHasNone) {
    EXPECT_EQ(syllablesOf("hmm"), Split{"hmm"});
    EXPECT_EQ(syllablesOf("st"), Split{"st"});
    EXPECT_TRUE(syllablesOf("").empty());
}

// The word of one word board: the "word" given to the template that finishes the board.
std::vector<std::string> boardWords(const nlohmann::json& node) {
    static const std::set<std::string> finishing = {"word-feedback", "word-three", "word-four"};
    std::vector<std::string> found;
    if (node.is_object()) {
        auto t = node.find("template");
        auto p = node.find("params");
        if (t != node.end() && t->is_string() && finishing.count(t->get<std::string>()) && p != node.end() &&
            p->contains("word"))
            found.push_back((*p)["word"].get<std::string>());
        for (const auto& [key, child] : node.items()) {
            auto more = boardWords(child);
            found.insert(found.end(), more.begin(), more.end());
        }
    } else if (node.is_array()) {
        for (const auto& child : node) {
            auto more = boardWords(child);
            found.insert(found.end(), more.begin(), more.end());
        }
    }
    return found;
}

std::map<std::string, std::string> shippedBoardWords() {
    std::map<std::string, std::string> byBoard;
    for (const auto& entry : fs::directory_iterator(test::assetsDir() / "scenes")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("kata-", 0) != 0 || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const auto words = boardWords(nlohmann::json::parse(in));
        EXPECT_EQ(words.size(), 1u) << name << " should name its word once";
        if (!words.empty()) byBoard[name] = words.front();
    }
    return byBoard;
}

TEST(Syllables, EveryWordBoardsWordHasItsSplit) {
    const auto boards = shippedBoardWords();
    ASSERT_GE(boards.size(), 20u) << "the word boards were not found under " << test::assetsDir();
    for (const auto& [board, word] : boards)
        EXPECT_TRUE(shippedWords().count(word)) << board << " teaches \"" << word << "\", which has no split here";
}

// The voice sounds a finished word out syllable by syllable and says each letter's name, so each
// syllable and letter of a shipped word needs its clip.
TEST(Syllables, EverySyllableAndLetterOfAShippedWordHasItsClip) {
    const fs::path sounds = test::assetsDir() / "sounds";
    for (const auto& [word, split] : shippedWords()) {
        for (const auto& s : syllablesOf(word))
            EXPECT_TRUE(fs::exists(sounds / ("suku-" + s + ".ogg"))) << word << ": no clip for " << s;
        for (char c : word)
            EXPECT_TRUE(fs::exists(sounds / (std::string("huruf-") + c + ".ogg"))) << word << ": no clip for " << c;
    }
}

}  // namespace
}  // namespace pelita
