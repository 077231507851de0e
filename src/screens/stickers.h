#pragma once

#include <string>
#include <vector>

namespace pelita {

class PersistentStore;

// A finished board earns a sticker: the store keeps 1 under "selesai_" and the board's scene
// ("selesai_kata-apel"). A store from before stickers has none of these keys and reads as no
// sticker earned.

/// The store key of the sticker of the board whose scene is `board`.
std::string stickerKey(const std::string& board);
/// Whether the board whose scene is `board` has earned its sticker.
bool hasSticker(const PersistentStore& store, const std::string& board);
/// The scene names of a list that scene data writes with spaces between them
/// ("kata-a kata-air kata-api"), in order.
std::vector<std::string> boardNames(const std::string& list);

}  // namespace pelita
