// Every shipped scene as it first shows: no piece lies on another (nor on another's name), every
// text fits inside the 1280x720 canvas, and everything a finger presses or drags is at least
// 96 logical pixels across. Texts are measured by the drawing's own text cache, so a text that
// fits here fits on screen.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/texture_cache.h"
#include "shipped_scene.h"

namespace pelita {
namespace {

constexpr float kSmallest = 96;

struct Box {
    float left, top, right, bottom;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool inside(float w, float h) const { return left >= 0 && top >= 0 && right <= w && bottom <= h; }
    Box merged(const Box& o) const {
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
};

bool draggable(const ObjectData& o) {
    return !o.events[static_cast<int>(EventKind::Drag)].empty() || !o.events[static_cast<int>(EventKind::Drop)].empty();
}

/// Measures texts as the renderer draws them at the canvas's own size.
class TextMeasure {
public:
    TextMeasure() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        cache_ = std::make_unique<TextureCache>(renderer_, test::assetsDir(), log_);
    }
    ~TextMeasure() {
        cache_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    /// The box of the object's text, centred on `at`, or none for an empty text.
    std::optional<Box> box(const ObjectData& o, Vec3 at) {
        const TextData& t = *o.text;
        if (t.text.empty()) return std::nullopt;
        const int pixels = static_cast<int>(std::lround(t.size * o.scale));
        const int wrap = o.size.x > 0 ? static_cast<int>(std::lround(o.size.x * o.scale)) : 0;
        const Texture tex = cache_->text(t.font, pixels, t.text, wrap);
        EXPECT_TRUE(tex) << "text '" << t.text << "' cannot be drawn";
        const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
        return Box{at.x - w / 2, at.y - h / 2, at.x + w / 2, at.y + h / 2};
    }

private:
    Log log_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> cache_;
};

Box boxOf(const World& world, ObjectId id) {
    const ObjectData& o = *world.get(id);
    const Vec3 c = world.worldPosition(id);
    const float hw = o.size.x * o.scale / 2, hh = o.size.y * o.scale / 2;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

class ShippedLayout : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        scene = std::make_unique<test::ShippedScene>(GetParam());
        scene->frames(2);  // built, loaded and started: clones made, start panels chosen
        ASSERT_EQ(scene->world.sceneName(), GetParam());
    }
    std::unique_ptr<test::ShippedScene> scene;
};

TEST_P(ShippedLayout, NoPieceLiesOnAnotherOrOnItsName) {
    World& world = scene->world;
    TextMeasure measure;
    // A piece with the names it carries: a name under another piece is a name hidden.
    std::map<std::string, Box> pieces;
    world.visit([&](const SceneObject& o, int) {
        const ObjectData& d = *world.get(o.id());
        if (!draggable(d) || !world.activeInHierarchy(o.id())) return;
        Box b = boxOf(world, o.id());
        for (const SceneObject& child : o.children())
            if (const ObjectData& c = *world.get(child.id()); c.text && c.active)
                if (auto t = measure.box(c, world.worldPosition(child.id()))) b = b.merged(*t);
        pieces[o.path()] = b;
    });
    for (auto a = pieces.begin(); a != pieces.end(); ++a)
        for (auto b = std::next(a); b != pieces.end(); ++b)
            EXPECT_FALSE(a->second.overlaps(b->second)) << a->first << " and " << b->first << " overlap at the start";
}

TEST_P(ShippedLayout, EveryTextIsInsideTheCanvas) {
    // Hidden texts too: a feedback or a page that comes on later must fit as well.
    World& world = scene->world;
    TextMeasure measure;
    int texts = 0, withText = 0;
    world.visit([&](const SceneObject& o, int) {
        const ObjectData& d = *world.get(o.id());
        if (!d.text) return;
        ++withText;
        const auto b = measure.box(d, world.worldPosition(o.id()));
        if (!b) return;
        ++texts;
        EXPECT_TRUE(b->inside(1280, 720)) << o.path() << " '" << d.text->text << "' reaches " << b->left << ","
                                          << b->top << " to " << b->right << "," << b->bottom;
    });
    if (withText > 0) {  // the intro has none
        EXPECT_GT(texts, 0) << "no text could be measured";
    }
}

TEST_P(ShippedLayout, EveryButtonAndPieceIsAtLeast96PixelsAcross) {
    World& world = scene->world;
    int targets = 0;
    world.visit([&](const SceneObject& o, int) {
        const ObjectData& d = *world.get(o.id());
        if (!d.button && !d.collider && !draggable(d)) return;
        ++targets;
        const Box b = boxOf(world, o.id());
        EXPECT_GE(std::min(b.right - b.left, b.bottom - b.top), kSmallest) << o.path();
    });
    // The splash alone has nothing to press: it goes on by itself.
    if (GetParam() != "splash") {
        EXPECT_GT(targets, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLayout, ::testing::ValuesIn(test::shippedScenes()),
                         [](const auto& p) { return test::testName(p.param); });

}  // namespace
}  // namespace pelita
