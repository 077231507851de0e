#pragma once

#include <string>
#include <vector>

#include "platform/script.h"

namespace pelita {

/// A note the game is told of through its store, on this object's own text: the number stored
/// under `key` picks one of `lines` (written with "|" between them; 1 the first, 2 the second),
/// and any other number shows no text. "{n}" in a line becomes the number stored under
/// `number`, written as seven hex digits, as a version is named. The parents' corner tells
/// with it what the page did about a new version.
class StoredNote : public Script {
public:
    void start() override;
    void update() override;

    std::string key;
    std::string lines;
    std::string number;

private:
    std::vector<std::string> choices_;  // `lines`, read once
};

}  // namespace pelita
