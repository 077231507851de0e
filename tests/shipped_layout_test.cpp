// Every shipped scene as it first shows: no piece lies on another (nor on another's name), every
// text fits inside the 1280x720 canvas, and everything a finger presses or drags is at least
// 96 logical pixels across. Texts are measured as the renderer makes them, and what a finger
// presses is the World's own touch area, so what fits here fits on screen and under a finger.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/renderer.h"
#include "app/texture_cache.h"
#include "screens/give_way.h"
#include "shipped_scene.h"
#include "software_canvas.h"

namespace pelita {
namespace {

constexpr float kSmallest = 96;
constexpr float kLineRoom = 8;
constexpr float kRim = 4;
constexpr float kSmallestPage = 120;
constexpr float kRoom = 16;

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
    TextMeasure() : cache_(std::make_unique<TextureCache>(canvas_.sdl, test::assetsDir(), log_)) {}
    /// The box of the object's text, centred on `at`, or none for an empty text.
    std::optional<Box> box(const ObjectData& o, Vec3 at) {
        const TextData& t = *o.text;
        if (t.text.empty()) return std::nullopt;
        const Texture tex = Renderer::textTexture(*cache_, o, t, 1);
        EXPECT_TRUE(tex) << "text '" << t.text << "' cannot be drawn";
        const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
        return Box{at.x - w / 2, at.y - h / 2, at.x + w / 2, at.y + h / 2};
    }

private:
    Log log_;
    test::SoftwareCanvas canvas_{16, 16};
    std::unique_ptr<TextureCache> cache_;
};

Box boxOf(const World& world, ObjectId id) {
    const World::TouchArea a = world.touchArea(id);
    return {a.left, a.top, a.right, a.bottom};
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

TEST_P(ShippedLayout, NoTextRunsIntoAPictureOrButtonBesideIt) {
    // A label and the pictures it stands with (a finished word between its star and the next
    // button, a menu label under its picture) share a parent; a long word must not run into them.
    World& world = scene->world;
    TextMeasure measure;
    world.visit([&](const SceneObject& o, int) {
        const ObjectData& d = *world.get(o.id());
        if (!d.text || !o.parent().alive()) return;
        const auto text = measure.box(d, world.worldPosition(o.id()));
        if (!text) return;
        for (const SceneObject& other : o.parent().children()) {
            const ObjectData& s = *world.get(other.id());
            if (other.id() == o.id() || (!s.image && !s.button) || s.size.x <= 0) continue;
            const Box b = boxOf(world, other.id());
            // A picture that holds the whole text is what the text is written on.
            if (b.left <= text->left && b.top <= text->top && b.right >= text->right && b.bottom >= text->bottom)
                continue;
            // A text's box is its line, with room above the letters and below them: a few
            // pixels of it over a picture is not yet a letter on the picture.
            const float across = std::min(text->right, b.right) - std::max(text->left, b.left);
            const float down = std::min(text->bottom, b.bottom) - std::max(text->top, b.top);
            EXPECT_FALSE(across > kLineRoom && down > kLineRoom) << o.path() << " '" << d.text->text << "' runs into "
                                                                 << other.path() << " by " << across << " x " << down;
        }
    });
}

TEST_P(ShippedLayout, NoOpeningBannerCoversASlotAPieceOrAButton) {
    // A board's opening banners ("awal1" first, "awal" the reminder after it) sit where the
    // child needs nothing: whether they show yet or not, they hide no slot, piece or button.
    World& world = scene->world;
    std::vector<SceneObject> banners, others;
    world.visit([&](const SceneObject& o, int) {
        const ObjectData& d = *world.get(o.id());
        if ((o.name() == "awal" || o.name() == "awal1") && d.image && d.size.x > 0) banners.push_back(o);
        const bool slot = o.name().size() > 4 && o.name().ends_with("item");
        if (d.size.x > 0 && (d.button || draggable(d) || slot)) others.push_back(o);
    });
    // A finish may stand where a banner stood when it sends the banner away (its GiveWay names
    // it) or is drawn over all of it.
    std::map<std::string, int> drawn;  // path -> place in the drawing order
    world.visit([&](const SceneObject& o, int) { drawn.emplace(o.path(), static_cast<int>(drawn.size())); });
    const auto hides = [&](SceneObject o, const SceneObject& banner) {
        const Box under = boxOf(world, banner.id());
        for (; o.alive(); o = o.parent()) {
            if (const GiveWay* g = world.script<GiveWay>(o))
                for (const SceneObject& gone : g->objects)
                    if (gone.id() == banner.id()) return true;
            const Box over = boxOf(world, o.id());
            if (drawn[o.path()] > drawn[banner.path()] && over.left <= under.left && over.top <= under.top &&
                over.right >= under.right && over.bottom >= under.bottom)
                return true;
        }
        return false;
    };
    for (const SceneObject& banner : banners) {
        Box b = boxOf(world, banner.id());
        b = {b.left + kLineRoom, b.top + kLineRoom, b.right - kLineRoom, b.bottom - kLineRoom};
        for (const SceneObject& o : others)
            if (!hides(o, banner)) {
                EXPECT_FALSE(b.overlaps(boxOf(world, o.id()))) << banner.path() << " covers " << o.path();
            }
    }
}

TEST_P(ShippedLayout, TheFinishCoversNoSlotAndNoButton) {
    // When a board is done every piece lies on its slot: the finish ("feed_benar") must leave
    // the slots, and so the word or the animals just placed, in sight, and every button but
    // its own within reach.
    World& world = scene->world;
    const SceneObject finish = world.find("Board/feed_benar");
    if (!finish.alive()) return;
    const Box f = boxOf(world, finish.id());
    int slots = 0;
    world.visit([&](const SceneObject& o, int) {
        const ObjectData& d = *world.get(o.id());
        const bool slot = o.name().size() > 4 && o.name().ends_with("item");
        if (d.size.x <= 0 || !(slot || d.button) || o.path().rfind(finish.path() + "/", 0) == 0) return;
        slots += slot;
        EXPECT_FALSE(f.overlaps(boxOf(world, o.id()))) << "the finish covers " << o.path();
    });
    EXPECT_GT(slots, 0);
}

TEST_P(ShippedLayout, AButtonsWordStaysOnTheButton) {
    // The button's picture has its rim and shadow at the bottom: a word reaching that far reads
    // as falling off it.
    World& world = scene->world;
    TextMeasure measure;
    world.visit([&](const SceneObject& o, int) {
        const ObjectData& d = *world.get(o.id());
        if (!d.text || !o.parent().alive() || !world.get(o.parent().id())->button) return;
        const auto text = measure.box(d, world.worldPosition(o.id()));
        if (!text) return;
        const Box b = boxOf(world, o.parent().id());
        EXPECT_TRUE(text->left >= b.left && text->right <= b.right && text->bottom <= b.bottom - kRim)
            << o.path() << " '" << d.text->text << "' reaches " << text->left << ".." << text->right << ", "
            << text->bottom << " on a button from " << b.left << ".." << b.right << " down to " << b.bottom;
    });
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

// The lists' page rows: each page a picture of what it opens, big enough for a small finger and
// with room between them so the finger meets the page it aims at.
class ListPages : public ::testing::TestWithParam<std::string> {};

TEST_P(ListPages, AreAtLeast120PixelsAcrossWithRoomBetween) {
    test::ShippedScene list(GetParam());
    list.frames(2);
    World& world = list.world;
    const SceneObject row = world.find("Tombol");
    ASSERT_TRUE(row.alive());
    std::vector<Box> pages;
    for (const SceneObject& page : row.children()) {
        if (!world.get(page.id())->button || page.name().rfind("hal", 0) != 0) continue;  // "hal1", "hal2", ...
        const Box b = boxOf(world, page.id());
        EXPECT_GE(std::min(b.right - b.left, b.bottom - b.top), kSmallestPage) << page.path();
        EXPECT_GT(page.childCount(), 0) << page.path() << " shows no picture of what it opens";
        pages.push_back(b);
    }
    ASSERT_GE(pages.size(), 2u);
    std::sort(pages.begin(), pages.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
    for (std::size_t i = 1; i < pages.size(); ++i)
        EXPECT_GE(pages[i].left - pages[i - 1].right, kRoom) << "pages " << i << " and " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ListPages, ::testing::Values("belajar", "bermain"));

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLayout, ::testing::ValuesIn(test::shippedScenes()),
                         [](const auto& p) { return test::testName(p.param); });

}  // namespace
}  // namespace pelita
