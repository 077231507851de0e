#pragma once

// The parents' gate as a grown-up meets it: the number written on it read as Indonesian writes
// numbers, and the keys that show its digits found and tapped.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/engine/world.h"

namespace pelita::test {

/// The number of an Indonesian number word from 1 to 99 ("empat puluh tujuh" 47, "sebelas" 11,
/// "tiga belas" 13), or none when the words are not one.
inline std::optional<int> readNumber(const std::string& words) {
    static const std::vector<std::string> kOnes = {"satu", "dua",   "tiga",    "empat",   "lima",
                                                   "enam", "tujuh", "delapan", "sembilan"};
    auto one = [&](const std::string& w) -> std::optional<int> {
        for (std::size_t i = 0; i < kOnes.size(); ++i)
            if (kOnes[i] == w) return static_cast<int>(i) + 1;
        return std::nullopt;
    };
    std::istringstream in(words);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w.size() == 1 && w[0] == "sepuluh") return 10;
    if (w.size() == 1 && w[0] == "sebelas") return 11;
    if (w.size() == 1) return one(w[0]);
    if (w.size() == 2 && w[1] == "belas" && one(w[0])) return 10 + *one(w[0]);
    if (w.size() == 2 && w[1] == "puluh" && one(w[0])) return 10 * *one(w[0]);
    if (w.size() == 3 && w[1] == "puluh" && one(w[0]) && one(w[2])) return 10 * *one(w[0]) + *one(w[2]);
    return std::nullopt;
}

/// The keys of the gate showing in `world`, by the digit each shows now: keys[d] is the path of
/// the key showing d (1 to 9).
inline std::vector<std::string> gateKeys(World& world) {
    std::vector<std::string> keys(10);
    for (int k = 1; k <= 9; ++k) {
        const std::string key = "Gerbang/tombol/k" + std::to_string(k);
        const std::string shown = world.find(key + "/angka").text().text();
        const int digit = shown.size() == 1 ? shown[0] - '0' : 0;
        EXPECT_TRUE(digit >= 1 && digit <= 9 && keys[static_cast<std::size_t>(digit)].empty())
            << key << " shows '" << shown << "'";
        if (digit >= 1 && digit <= 9) keys[static_cast<std::size_t>(digit)] = key;
    }
    return keys;
}

/// The number the gate asks for now.
inline int gateNumber(World& world) {
    const std::string words = world.find("Gerbang/kata").text().text();
    const std::optional<int> n = readNumber(words);
    EXPECT_TRUE(n.has_value()) << "'" << words << "' is no number";
    return n.value_or(0);
}

/// A finger's tap on the middle of the object at `path`.
inline void tapAt(World& world, const std::string& path) {
    const Vec2 at = world.worldPosition(world.find(path).id()).xy();
    world.input().pointerDown(1, at);
    world.input().pointerUp(1, at);
}

}  // namespace pelita::test
