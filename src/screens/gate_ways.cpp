#include "screens/gate_ways.h"

#include <array>

#include "platform/errors.h"
#include "platform/store.h"

namespace pelita::gate {

namespace {

// The numbers are kept in players' stores between a door and the gate: a place keeps its
// number, and a new one takes the next.
constexpr std::array<const char*, 4> kPlaces = {"", "main", "orangtua", "istirahat"};

int requirePlace(const std::string& scene) {
    const int n = placeNumber(scene);
    if (n == 0) throw ScriptError("the parents' gate knows no way to '" + scene + "'");
    return n;
}

}  // namespace

int placeNumber(const std::string& scene) {
    for (std::size_t i = 1; i < kPlaces.size(); ++i)
        if (scene == kPlaces[i]) return static_cast<int>(i);
    return 0;
}

std::string placeScene(int number, const std::string& otherwise) {
    if (number < 1 || number >= static_cast<int>(kPlaces.size())) return otherwise;
    return kPlaces[static_cast<std::size_t>(number)];
}

void leaveWord(PersistentStore& store, const std::string& to, const std::string& from, bool advert) {
    const int toNumber = requirePlace(to);
    const int fromNumber = requirePlace(from);
    store.setInt(kToKey, toNumber);
    store.setInt(kFromKey, fromNumber);
    store.setInt(kAdvertKey, advert ? 1 : 0);
}

}  // namespace pelita::gate
