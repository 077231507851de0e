#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace pelita {

/// All of `text` read as a whole number in decimal; none for anything else (nothing, a sign
/// of plus, a space, another character, a number past an int's range). What a scene's
/// argument or a card's name gives a script to count with.
inline std::optional<int> wholeNumber(std::string_view text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace pelita
