// The game in a browser page: the same player as on the desktop, its store kept in the
// browser's IndexedDB, its frames driven by the browser. The page (web/index.html) passes the
// address's query as arguments: ?scene=hewan1&seed=3&trace=page becomes
// --scene hewan1 --seed 3 --trace page.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <optional>

#include "app/options.h"
#include "app/packed_files.h"
#include "app/player.h"
#include "web/page.h"
#include "web/page_advert.h"
#include "web/page_console.h"
#include "web/page_game.h"
#include "web/page_trace.h"
#include "web/store_sync.h"
#include "web/web_loop.h"

namespace pelita::web {
namespace {

// Where the page's data package puts the assets, and where IndexedDB is mounted.
constexpr const char* kAssets = "/assets";
constexpr const char* kStoreFolder = "/store";

/// Everything that lives as long as the page.
struct Page {
    Options options;
    std::unique_ptr<Player> player;
    std::unique_ptr<StoreSync> storeSync;
    std::unique_ptr<PageTrace> trace;
    std::unique_ptr<WebLoop> loop;
};

Page& page() {
    static Page p;
    return p;
}

std::optional<Options> webOptions(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (options && options->mode != Options::Mode::Play)
        error = "the browser only plays (no --headless, check or help)";
    if (!error.empty()) {
        showError(error);
        return std::nullopt;
    }
    if (options->assets.empty()) options->assets = kAssets;
    if (options->dataDir.empty()) options->dataDir = kStoreFolder;
    return options;
}

void begin(bool storeRead) {
    Page& g = page();
    // The page's data is read as an app package is: each file by its name, folders from the
    // index. So every browser run also plays the way an Android package reads.
    std::string why;
    auto files = PackedFiles::open(g.options.assets + "/", why);
    if (!files) {
        showError(why);
        return;
    }
    // The same game as on the desktop, built by the same builder (a script name registered
    // twice stops it here too), with the page's advert network.
    Player::Setup setup{GameFiles(std::move(files)), 0};
    setup.advert = [] { return std::make_unique<PageAdvertService>(); };
    g.player = std::make_unique<Player>(g.options, std::move(setup), pageConsole());
    if (!g.player->open()) {
        showError("the game could not start (see the console)");
        return;
    }
    World& world = g.player->world();
    if (!storeRead) world.log().error("store: the browser's storage could not be read; scores are not kept");
    g.storeSync = std::make_unique<StoreSync>(world);
    if (!g.options.trace.empty()) g.trace = std::make_unique<PageTrace>(world);
    g.loop = std::make_unique<WebLoop>(*g.player);
    g.loop->start();
}

}  // namespace

Player* pagePlayer() { return page().player.get(); }

}  // namespace pelita::web

extern "C" {

/// Called by the page once IndexedDB has been read into the store's folder.
EMSCRIPTEN_KEEPALIVE void pelita_web_begin(int storeRead) { pelita::web::begin(storeRead != 0); }

/// The stored value of `key` (0 when missing), for the page's tests.
EMSCRIPTEN_KEEPALIVE int pelita_web_store_int(const char* key) {
    auto& g = pelita::web::page();
    return g.player ? g.player->world().store().getInt(key) : 0;
}

/// True (1) while the loop waits for input or a routine and draws nothing.
EMSCRIPTEN_KEEPALIVE int pelita_web_idle() {
    auto& g = pelita::web::page();
    return g.loop && g.loop->asleep() ? 1 : 0;
}
}

int main(int argc, char** argv) {
    auto options = pelita::web::webOptions(argc, argv);
    if (!options) return 2;
    pelita::web::page().options = *options;
    pelita::web::mountStore(options->dataDir);
    return 0;
}
