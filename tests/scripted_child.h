#pragma once

// A child who cannot read yet, playing a shipped word or animal board by trial and error: it
// takes the loose pieces from left to right and tries each one on the empty places from left to
// right, listening to what the game says after every drop before the next one. Once a place
// glows, it drops the piece it holds there. Tests count its drops from the trace.

#include <algorithm>
#include <string>
#include <vector>

#include "shipped_scene.h"

namespace pelita::test {

struct ChildPlay {
    int drops = 0;           // releases the board answered, counted from the trace
    int misses = 0;          // of those, the ones it answered with the error clip
    double seconds = 0;      // game time from the board's start to its finish
    bool finished = false;   // the success feedback came
    std::vector<int> hints;  // the drop numbers at which a place glowed for the held piece
};

class ScriptedChild {
public:
    static constexpr int kMaxDrops = 80;
    static constexpr int kDragFrames = 12;  // a fifth of a second from the piece to the place

    explicit ScriptedChild(ShippedScene& scene) : scene_(scene) {}

    /// Plays until the board is finished or the child gives up.
    ChildPlay play(double startAt = 3.0) {
        scene_.frames(static_cast<int>(startAt * ShippedScene::kFps));
        ChildPlay result;
        SceneObject done = scene_.world.find("Board/feed_benar");
        for (int tries = 0; tries < kMaxDrops && !done.shown(); ++tries) {
            const auto piece = nextLoosePiece();
            if (piece.empty()) break;
            // The child takes the piece up first and only then looks where it might go.
            takeUp(piece);
            const std::string glowing = glowingPlace();
            const std::string target = glowing.empty() ? nextPlace() : glowing;
            if (target.empty()) break;
            if (!glowing.empty()) result.hints.push_back(tries + 1);
            moveAndLetGo(target);
            tried_.push_back(target);
            if (restsOnItsPlace(piece)) tried_.clear();
            waitUntilQuiet();
        }
        const auto lines = scene_.lines();
        for (const auto& l : lines) {
            if (l["event"] == "clip_set" && l["object"] == "Board/source") {
                ++result.drops;
                result.misses += !isPraise(l.value("clip", ""));
            }
            if (l["event"] == "shown" && l["object"] == "Board/feed_benar" && !result.finished) {
                result.finished = true;
                result.seconds = l["t"].get<double>();
            }
        }
        return result;
    }

private:
    struct Pair {
        std::string piece, place;
    };

    /// A board's pieces are the objects beside an object of the same name with "item" after it.
    std::vector<Pair> pairs() const {
        std::vector<Pair> out;
        const SceneObject board = scene_.world.find("Board");
        for (const SceneObject& c : board.children())
            if (scene_.world.find("Board/" + c.name() + "item").alive())
                out.push_back({"Board/" + c.name(), "Board/" + c.name() + "item"});
        return out;
    }
    bool restsOnItsPlace(const std::string& piece) const {
        for (const Pair& p : pairs())
            if (p.piece == piece)
                return distance(scene_.world.find(p.piece).position(), scene_.world.find(p.place).position()) < 0.5f;
        return false;
    }
    std::string nextLoosePiece() const {
        std::string best;
        float bestX = 1e9f;
        for (const Pair& p : pairs()) {
            const SceneObject piece = scene_.world.find(p.piece);
            if (!piece.activeInHierarchy() || restsOnItsPlace(p.piece)) continue;
            if (piece.position().x < bestX) {
                bestX = piece.position().x;
                best = p.piece;
            }
        }
        return best;
    }
    /// The leftmost empty place the child has not tried with this piece yet.
    std::string nextPlace() const {
        std::string best;
        float bestX = 1e9f;
        for (const Pair& p : pairs()) {
            if (restsOnItsPlace(p.piece)) continue;
            if (std::find(tried_.begin(), tried_.end(), p.place) != tried_.end()) continue;
            const float x = scene_.world.find(p.place).position().x;
            if (x < bestX) {
                bestX = x;
                best = p.place;
            }
        }
        return best;
    }
    /// A place whose glow is on: the hint the game gives after misses.
    std::string glowingPlace() const {
        for (const Pair& p : pairs()) {
            const SceneObject glow = scene_.world.find(p.place + "/sinar");
            if (glow.alive() && glow.activeInHierarchy()) return p.place;
        }
        return {};
    }
    /// The finger goes down on the piece and lifts it a little: the board sees it dragged.
    void takeUp(const std::string& piece) {
        World& w = scene_.world;
        const Vec3 from = w.find(piece).position();
        w.input().pointerDown(1, {from.x, from.y});
        scene_.frames(1);
        held_ = {from.x, from.y - 20};
        w.input().pointerMove(1, held_);
        scene_.frames(1);
    }
    void moveAndLetGo(const std::string& place) {
        World& w = scene_.world;
        const Vec2 from = held_, to = w.find(place).position().xy();
        for (int i = 1; i <= kDragFrames; ++i) {
            const float t = static_cast<float>(i) / kDragFrames;
            w.input().pointerMove(1, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            scene_.frames(1);
        }
        w.input().pointerUp(1, to);
        scene_.frames(1);
    }
    /// What the game says after a drop is heard out, and a moment more to look.
    void waitUntilQuiet() {
        const SoundPlayer source = scene_.world.find("Board/source").soundPlayer();
        for (int f = 0; f < 10 * ShippedScene::kFps && source.isPlaying(); ++f) scene_.frames(1);
        scene_.frames(ShippedScene::kFps / 3);
    }
    /// The boards' praise clips; every other clip the board's player is given answers a miss.
    static bool isPraise(const std::string& clip) {
        for (const char* p : {"bagus", "hebat", "pintar", "benar", "luar-biasa"})
            if (clip == p) return true;
        return false;
    }

    ShippedScene& scene_;
    std::vector<std::string> tried_;
    Vec2 held_;
};

}  // namespace pelita::test
