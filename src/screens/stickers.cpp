/*
 * Gives the sticker screens one shared reading of board lists and sticker keys.
 */
#include "screens/stickers.h"

#include <sstream>

#include "platform/store.h"

namespace pelita {

std::string stickerKey(const std::string& board) { return "selesai_" + board; }

bool hasSticker(const PersistentStore& store, const std::string& board) { return store.getInt(stickerKey(board)) >= 1; }

std::vector<std::string> boardNames(const std::string& list) {
    std::vector<std::string> names;
    std::istringstream in(list);
    // Reading by `>>` skips runs of spaces and line breaks, so no name is empty; repeated names
    // stay.
    for (std::string name; in >> name;) names.push_back(name);
    return names;
}

}  // namespace pelita
