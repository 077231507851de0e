#include "boards/syllables.h"

#include <cstddef>

namespace pelita {

namespace {

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// Two letters that are written as two but heard as one consonant.
bool isConsonantPair(char first, char second) {
    return (first == 'n' && (second == 'g' || second == 'y')) || (first == 'k' && second == 'h') ||
           (first == 's' && second == 'y');
}

bool isClosingDiphthong(char first, char second) {
    return (first == 'a' && (second == 'i' || second == 'u')) || (first == 'o' && second == 'i');
}

// A vowel, or two that make one syllable, with where it starts and ends.
struct Nucleus {
    std::size_t begin;
    std::size_t end;
};

}  // namespace

std::vector<std::string> syllablesOf(std::string_view word) {
    std::string w(word);
    for (char& c : w) c = lowered(c);
    if (w.empty()) return {};

    std::vector<Nucleus> nuclei;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (!isVowel(w[i])) continue;
        // A closing ai, au or oi is only heard as one syllable at the very end of a word; inside
        // a word (baik, main) a child is taught the two vowels apart.
        if (i + 2 == w.size() && isVowel(w[i + 1]) && isClosingDiphthong(w[i], w[i + 1])) {
            nuclei.push_back({i, i + 2});
            break;
        }
        nuclei.push_back({i, i + 1});
    }
    if (nuclei.empty()) return {w};

    // Each syllable after the first starts where the consonants before its vowel are cut: all of
    // a single one or of a pair go to it, of a longer run only the last (or the last pair).
    std::vector<std::size_t> starts{0};
    for (std::size_t n = 1; n < nuclei.size(); ++n) {
        const std::size_t from = nuclei[n - 1].end;
        const std::size_t vowel = nuclei[n].begin;
        const std::size_t consonants = vowel - from;
        std::size_t taken = 0;
        if (consonants == 1) {
            taken = 1;
        } else if (consonants >= 2) {
            taken = isConsonantPair(w[vowel - 2], w[vowel - 1]) ? 2 : 1;
        }
        starts.push_back(vowel - taken);
    }

    std::vector<std::string> result;
    for (std::size_t n = 0; n < starts.size(); ++n) {
        const std::size_t end = n + 1 < starts.size() ? starts[n + 1] : w.size();
        result.push_back(w.substr(starts[n], end - starts[n]));
    }
    return result;
}

}  // namespace pelita
