#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelita {

/// The syllables of a lower-case Indonesian word, in order, as a child is taught to read it
/// (ku-cing, ba-ju, kam-bing). Upper-case letters are lowered first; any other byte that is not
/// a to z counts as a consonant, so the rule stays small rather than guessing at punctuation.
///
/// A syllable is one vowel (a, e, i, o, u) with the consonants before it. Between two vowels:
/// - no consonant: the vowels split (a-ir, ku-e, be-ru-ang);
/// - one consonant goes with the next syllable (bo-la);
/// - two split (kam-bing, ke-lin-ci), except the pairs ng, ny, kh and sy, which stand for one
///   sound and so go together to the next syllable (bu-nga);
/// - three or more: the last goes with the next syllable, or the last two when they are one of
///   the pairs (bang-sa, ins-tan, in-sya).
/// Consonants before the first vowel belong to the first syllable and those after the last vowel
/// to the last (tas, i-kan). The vowel pairs ai, au and oi are one syllable only as the word's
/// last two letters (pan-tai, pu-lau); inside a word they split (ba-ik, ma-in). A word without
/// a vowel is one syllable; an empty word has none.
std::vector<std::string> syllablesOf(std::string_view word);

}  // namespace pelita
