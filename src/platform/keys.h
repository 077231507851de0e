#pragma once

namespace pelita {

/// The keys the game listens to. Android's back button arrives as `Back`.
enum class Key { Space, Escape, Back, Other };

}  // namespace pelita
