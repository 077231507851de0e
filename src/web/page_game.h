#pragma once

namespace pelita {
class Player;
}

namespace pelita::web {

/// The page's one game, once it has begun (the store read, the canvas open); none before. For
/// the page's calls into the game (web/*.js through `Module.ccall`), each in its own file.
Player* pagePlayer();

}  // namespace pelita::web
