// Where the windowed game keeps its store when no --data-dir is given: SDL's preference folder,
// which on Linux is the folder the store has always used, $XDG_DATA_HOME/pelita, else
// ~/.local/share/pelita; --data-dir still wins.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/player.h"
#include "support.h"

namespace pelita {
namespace {

namespace fs = std::filesystem;

/// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Case {
    const char* name;
    bool xdg;              // XDG_DATA_HOME set to <root>/xdg
    bool dataDir;          // --data-dir <root>/given
    const char* expected;  // the store's file under <root>
};

class PlayerDataFolder : public ::testing::TestWithParam<Case> {};

TEST_P(PlayerDataFolder, KeepsTheStoreWhereItBelongs) {
    const Case& c = GetParam();
    const fs::path root = fs::path(::testing::TempDir()) / (std::string("pelita-data-folder-") + c.name);
    fs::remove_all(root);
    ScopedEnv video("SDL_VIDEODRIVER", "dummy"), audio("SDL_AUDIODRIVER", "dummy");
    ScopedEnv home("HOME", (root / "home").string());
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? std::optional<std::string>((root / "xdg").string()) : std::nullopt);
    Options options;
    options.scene = "hewan1";
    options.sceneGiven = true;
    if (c.dataDir) options.dataDir = (root / "given").string();
    std::ostringstream err;
    {
        Player player(options, Player::Setup{test::assetsDir(), 1}, err);
        ASSERT_TRUE(player.open()) << err.str();
        EXPECT_EQ(player.world().store().file().lexically_normal(), (root / c.expected).lexically_normal());
        player.world().store().setInt("skor", 30);
    }
    EXPECT_TRUE(fs::is_regular_file(root / c.expected)) << "the store was not written where it belongs";
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerDataFolder,
                         ::testing::Values(Case{"xdg", true, false, "xdg/pelita/store.json"},
                                           Case{"home", false, false, "home/.local/share/pelita/store.json"},
                                           Case{"given", true, true, "given/store.json"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pelita
