// The number boards for one to five (warnaaa) and one to ten (pengaturannnnc): their start
// hooks, the opening routine of warnaaa, every page and choice handler, and the shipped scenes.

#include <gtest/gtest.h>

#include <sstream>

#include "support.h"

namespace pelita {
namespace {

using test::Harness;

/// One expected call: the object (by field name) and whether it is switched on.
struct Call {
    std::string object;
    bool on;
    // Lets whole lists of calls be compared, in order, with one EXPECT_EQ.
    friend bool operator==(const Call&, const Call&) = default;
};

// Prints a call the way the tables spell it, so a failed comparison can be held against its row.
std::ostream& operator<<(std::ostream& out, const Call& c) { return out << (c.on ? '+' : '-') << c.object; }

/// "+satu -dua" -> {satu on, dua off}.
std::vector<Call> calls(const std::string& text) {
    std::vector<Call> out;
    std::istringstream in(text);
    // Anything but a plus in front reads as off. Spaces at the end add no entry, and an empty text
    // gives an empty list.
    for (std::string word; in >> word;) out.push_back({word.substr(1), word[0] == '+'});
    return out;
}

// Page n is at index n - 1. The names are also the field names, and the board for five uses the
// first five.
const char* const kPages[] = {"satu", "dua",   "tiga",    "empat",    "lima",
                              "enam", "tujuh", "delapan", "sembilan", "sepuluh"};

/// A board built in code: the script on "Board" and, under it, one object per field, named as
/// the field and wired to it.
class NumberBoardFixture {
protected:
    // The fields come from the script's own description, so one function serves both boards. No
    // frame runs here, so every field is wired before the start hook does its work.
    void build(const std::string& script) {
        root = h.make("Board");
        board = h.add(root, script);
        for (const FieldInfo& f : board->info().fields) {
            // All objects hang directly under Board, so hiding satu doesn't hide satukiri along
            // with it. In the shipped scenes the alternatives lie under their page.
            objects[f.name] = h.make(f.name, {}, root);
            test::wire(h.world, *board, f.name, test::obj(objects[f.name]));
        }
    }

    void call(const std::string& handler) {
        // Found by name through the script's description; a misspelt handler in a table stops here
        // with its name.
        const HandlerInfo* info = board->info().handler(handler);
        ASSERT_NE(info, nullptr) << handler;
        // Run through guarded, so a handler that meets an unwired field ends there and leaves a
        // log line with its name, and the test can go on to check both.
        h.world.guarded(*board, handler, [&] { info->call(*board, false, ""); });
    }

    /// Every object named in `expected` set to the opposite of what the row will set it to, so
    /// that each call shows as an event; every other object set to `others`.
    void prepare(const std::vector<Call>& expected, bool others) {
        // The general value goes first, because this loop also covers the expected objects and
        // would otherwise undo their opposite setting.
        for (auto& [name, o] : objects) o.setActive(others);
        // For "+satu -dua" satu is switched off and dua on, so both calls change something. A name
        // that is no field of the board makes at() throw.
        for (const Call& c : expected) objects.at(c.object).setActive(!c.on);
        // Dropped last, since the switching above makes events too. Events and paths share their
        // index and have to be cleared together.
        rec.events.clear();
        rec.paths.clear();
    }

    /// The shown and hidden events since `prepare`, as calls on the board's objects.
    std::vector<Call> recorded() const {
        std::vector<Call> out;
        for (std::size_t i = 0; i < rec.events.size(); ++i) {
            const EventType t = rec.events[i].type;
            // Other kinds of events are passed over but keep their place in the index, which still
            // has to match the paths.
            if (t != EventType::Shown && t != EventType::Hidden) continue;
            // Keeps what follows the last slash: Board/satukiri becomes satukiri. Without a slash
            // rfind gives npos, and adding 1 makes 0, so the whole path stays.
            out.push_back({rec.paths[i].substr(rec.paths[i].rfind('/') + 1), t == EventType::Shown});
        }
        return out;
    }

    std::map<std::string, bool> state() const {
        std::map<std::string, bool> out;
        for (const auto& [name, o] : objects) out[name] = o.shown();
        return out;
    }

    bool shown(const std::string& field) const { return objects.at(field).shown(); }

    Harness h;
    // Built from h.world, so it must be declared after h; it is then also destroyed before it.
    test::Recorder rec{h.world};
    // Null until build() has run.
    Script* board = nullptr;
    SceneObject root;
    std::map<std::string, SceneObject> objects;
};

// Start hooks ---------------------------------------------------------------------------------

struct StartCase {
    std::string script;
    std::string calls;
};

// The boards differ at satukiri: warnaaa hides it at the start and brings it on a second later,
// while pengaturannnnc shows it at once. The rows cover 20 and 40 objects, four for each page.
const StartCase kStarts[] = {
    {"warnaaa",
     "+satu -satukiri -satutengah -satukanan -dua -duakiri -duatengah -duakanan -tiga -tigakiri -tigatengah "
     "-tigakanan -empat -empatkiri -empattengah -empatkanan -lima -limakiri -limatengah -limakanan"},
    {"pengaturannnnc",
     "+satu +satukiri -satutengah -satukanan -dua -duakiri -duatengah -duakanan -tiga -tigakiri -tigatengah "
     "-tigakanan -empat -empatkiri -empattengah -empatkanan -lima -limakiri -limatengah -limakanan -enam -enamkiri "
     "-enamtengah -enamkanan -tujuh -tujuhkiri -tujuhtengah -tujuhkanan -delapan -delapankiri -delapantengah "
     "-delapankanan -sembilan -sembilankiri -sembilantengah -sembilankanan -sepuluh -sepuluhkiri -sepuluhtengah "
     "-sepuluhkanan"},
};

class NumberBoardStart : public NumberBoardFixture, public ::testing::TestWithParam<std::tuple<StartCase, bool>> {};

TEST_P(NumberBoardStart, MakesItsCallsInOrderAndTouchesNothingElse) {
    const auto& [c, others] = GetParam();
    build(c.script);
    // Done before the first frame, so what is recorded next are the calls of the start hook.
    prepare(calls(c.calls), others);
    h.frames(1);
    EXPECT_EQ(recorded(), calls(c.calls));
    // Only warnaaa has muncul. Its start hook makes no call on it, so it must still be as
    // prepare() left it.
    if (c.script == "warnaaa") {
        EXPECT_EQ(shown("muncul"), others);
    }
    EXPECT_TRUE(h.log().empty());
}

INSTANTIATE_TEST_SUITE_P(NumberBoards, NumberBoardStart,
                         ::testing::Combine(::testing::ValuesIn(kStarts), ::testing::Bool()), [](const auto& p) {
                             // Gives names such as warnaaa_othersOn, which have to differ for each
                             // of the four combinations.
                             return std::get<0>(p.param).script + (std::get<1>(p.param) ? "_othersOn" : "_othersOff");
                         });

class WarnaaaOpening : public NumberBoardFixture, public ::testing::Test {
protected:
    void SetUp() override {
        build("warnaaa");
        h.frames(1);  // the start hook, at 0 s
    }
};

TEST_F(WarnaaaOpening, ShowsTheLeftAlternativeOfPageOneAfterOneSecond) {
    // Each frame after the one at 0 s moves the time on by 0.1 s, so nine of them stop just short
    // of the wait and the tenth reaches it.
    h.frames(9);  // 0.9 s
    EXPECT_FALSE(shown("satukiri"));
    h.frames(1);  // 1.0 s
    EXPECT_TRUE(shown("satukiri"));
    EXPECT_TRUE(shown("satu"));
}

TEST_F(WarnaaaOpening, ThePageButtonsDoNotStopItAndItRunsOnce) {
    h.frames(5);
    // At 0.5 s, halfway through the wait.
    call("aktifin3");
    h.frames(5);  // 1.0 s: page three shows, and page one's left alternative comes on beside it
    EXPECT_TRUE(shown("satukiri"));
    EXPECT_TRUE(shown("tiga"));
    EXPECT_FALSE(shown("satu"));
    call("aktifin");  // hides satukiri again; the routine has ended and does not bring it back
    h.frames(30);
    EXPECT_FALSE(shown("satukiri"));
    // One showing in the whole run: the routine's own at 1.0 s. The 3 s that follow add none.
    EXPECT_EQ(rec.count(EventType::Shown, "Board/satukiri"), 1);
}

// Handlers ------------------------------------------------------------------------------------

struct HandlerCase {
    std::string script;
    std::string handler;
    std::string calls;
};

std::ostream& operator<<(std::ostream& out, const HandlerCase& c) { return out << c.script << "." << c.handler; }

/// The ten pages of pengaturannnnc with page `n` on, in the order one to ten.
std::string tenPages(int n) {
    // tenPages(2) gives "-satu +dua -tiga" and so on to "-sepuluh", with a space at the end so
    // that a caller can append the alternatives directly.
    std::string out;
    for (int i = 1; i <= 10; ++i) out += std::string(i == n ? "+" : "-") + kPages[i - 1] + " ";
    return out;
}

std::vector<HandlerCase> handlerCases() {
    // The order within a row is the order of the calls, and it is checked. A page of warnaaa opens
    // on its middle alternative, page one on its right; pengaturannnnc opens on the left one, page
    // three on its right. Its aktifin2 makes no call on duakanan.
    std::vector<HandlerCase> cases = {
        {"warnaaa", "aktifin", "+satu -dua -tiga -empat -lima -satukiri +satukanan -satutengah"},
        {"warnaaa", "aktifin2", "-duakanan +duatengah -duakiri -satu +dua -tiga -empat -lima"},
        {"warnaaa", "aktifin3", "-tigakanan +tigatengah -satu -dua +tiga -empat -lima -tigakiri"},
        {"warnaaa", "aktifin4", "-empatkanan +empattengah -satu -dua -tiga +empat -lima -empatkiri"},
        {"warnaaa", "aktifin5", "-limakanan +limatengah -satu -dua -tiga -empat +lima -limakiri"},
        {"pengaturannnnc", "aktifin", tenPages(1) + "+satukiri -satutengah -satukanan"},
        {"pengaturannnnc", "aktifin2", tenPages(2) + "+duakiri -duatengah"},
        {"pengaturannnnc", "aktifin3", tenPages(3) + "+tigakanan -tigatengah -tigakiri"},
        {"pengaturannnnc", "aktifin4", tenPages(4) + "+empatkiri -empattengah -empatkanan"},
        {"pengaturannnnc", "aktifin5", tenPages(5) + "+limakiri -limatengah -limakanan"},
        {"pengaturannnnc", "aktifin6", tenPages(6) + "+enamkiri -enamtengah -enamkanan"},
        {"pengaturannnnc", "aktifin7", tenPages(7) + "+tujuhkiri -tujuhtengah -tujuhkanan"},
        {"pengaturannnnc", "aktifin8", tenPages(8) + "+delapankiri -delapantengah -delapankanan"},
        {"pengaturannnnc", "aktifin9", tenPages(9) + "+sembilankiri -sembilantengah -sembilankanan"},
        {"pengaturannnnc", "aktifin10", tenPages(10) + "+sepuluhkiri -sepuluhtengah -sepuluhkanan"},
    };
    // The choice handlers of one to five behave alike on both boards.
    const std::pair<const char*, const char*> oneToFive[] = {
        {"Satukiri", "-dua +satu +satukiri -satutengah -satukanan"},
        {"SatuTengah", "-dua -satukiri +satutengah -satukanan"},
        {"SatuKanan", "-dua -satukiri -satutengah +satukanan"},
        {"duAkiri", "-satu +dua +duakiri -duatengah -duakanan"},
        {"duaTengah", "-satu +dua -duakiri +duatengah -duakanan"},
        {"duaKanan", "-satu +dua -duakiri -duatengah +duakanan"},
        {"tigaaakiri", "+tiga +tigakiri -tigatengah -tigakanan"},
        {"tigaaatengah", "+tiga -tigakiri +tigatengah -tigakanan"},
        {"tigaaakanan", "+tiga -tigakiri -tigatengah +tigakanan"},
        {"empatttkiri", "+empat +empatkiri -empattengah -empatkanan"},
        {"empattttengah", "+empat -empatkiri +empattengah -empatkanan"},
        {"empatttkanan", "+empat -empatkiri -empattengah +empatkanan"},
        {"limaaakiri", "+lima +limakiri -limatengah -limakanan"},
        {"limaaatengah", "+lima -limakiri +limatengah -limakanan"},
        {"limaaakanan", "+lima -limakiri -limatengah +limakanan"},
    };
    // Fifteen rows for two boards make 30 cases. In these rows pages one and two hide each other,
    // while a choice from three on touches only its own page and alternatives.
    for (const char* script : {"warnaaa", "pengaturannnnc"})
        for (const auto& [handler, expected] : oneToFive) cases.push_back({script, handler, expected});
    const std::pair<const char*, const char*> sixToTen[] = {
        {"enammmmkiri", "+enam +enamkiri -enamtengah -enamkanan"},
        {"enammmmtengah", "+enam -enamkiri +enamtengah -enamkanan"},
        {"enammmmkanan", "+enam -enamkiri -enamtengah +enamkanan"},
        {"tujuhhhkiri", "+tujuh +tujuhkiri -tujuhtengah -tujuhkanan"},
        {"tujuhhhtengah", "+tujuh -tujuhkiri +tujuhtengah -tujuhkanan"},
        {"tujuhhhkanan", "+tujuh -tujuhkiri -tujuhtengah +tujuhkanan"},
        {"delapannkiri", "+delapan +delapankiri -delapantengah -delapankanan"},
        {"delapanntengah", "+delapan -delapankiri +delapantengah -delapankanan"},
        {"delapannkanan", "+delapan -delapankiri -delapantengah +delapankanan"},
        {"Sembilannnkiri", "+sembilan +sembilankiri -sembilantengah -sembilankanan"},
        {"Sembilannntengah", "+sembilan -sembilankiri +sembilantengah -sembilankanan"},
        {"Sembilannnkanan", "+sembilan -sembilankiri -sembilantengah +sembilankanan"},
        {"sepuluhhhkiri", "+sepuluh +sepuluhkiri -sepuluhtengah -sepuluhkanan"},
        {"sepuluhhhtengah", "+sepuluh -sepuluhkiri +sepuluhtengah -sepuluhkanan"},
        {"sepuluhhhkanan", "+sepuluh -sepuluhkiri -sepuluhtengah +sepuluhkanan"},
    };
    // Pages six to ten exist only on pengaturannnnc. These 15 bring the total to 60: 15 page
    // handlers, 30 shared choices and these.
    for (const auto& [handler, expected] : sixToTen) cases.push_back({"pengaturannnnc", handler, expected});
    return cases;
}

class NumberBoardHandler : public NumberBoardFixture, public ::testing::TestWithParam<HandlerCase> {
protected:
    void SetUp() override {
        build(GetParam().script);
        // Uses up the start hook, so its calls don't mix with the handler's. On warnaaa the
        // opening routine is still waiting, and as the tests run no further frame, it adds
        // nothing.
        h.frames(1);
    }
};

TEST_P(NumberBoardHandler, MakesTheCallsOfItsRowInOrderAndTouchesNothingElse) {
    const auto expected = calls(GetParam().calls);
    // Both settings are needed: with the others off, a stray switching on shows as an event; with
    // them on, a stray switching off does.
    for (bool others : {false, true}) {
        prepare(expected, others);
        call(GetParam().handler);
        EXPECT_EQ(recorded(), expected) << "other objects " << (others ? "on" : "off");
    }
    EXPECT_TRUE(h.log().empty());
}

TEST_P(NumberBoardHandler, ASecondCallLeavesTheSameState) {
    const auto expected = calls(GetParam().calls);
    prepare(expected, true);
    call(GetParam().handler);
    // Taken over all objects of the board, not just those in the row, so a second call that
    // changes anything else is caught as well.
    const auto once = state();
    call(GetParam().handler);
    EXPECT_EQ(state(), once);
    for (const Call& c : expected) EXPECT_EQ(once.at(c.object), c.on) << c;
}

TEST_P(NumberBoardHandler, AnUnwiredFieldEndsTheCallsThere) {
    const auto expected = calls(GetParam().calls);
    // Cuts the row in the middle. For Satukiri, with five calls, that is index 2: satukiri loses
    // its wire, "-dua +satu" are still made, and the last two calls are not.
    const std::size_t missing = expected.size() / 2;
    // Only the script's field is emptied. The object stays in the map, so prepare() can still set
    // it.
    test::wire(h.world, *board, expected[missing].object, WireValue{});
    prepare(expected, true);
    call(GetParam().handler);
    EXPECT_EQ(recorded(), std::vector<Call>(expected.begin(), expected.begin() + static_cast<long>(missing)));
    EXPECT_TRUE(h.logged(GetParam().script + "." + GetParam().handler + ": field '" + expected[missing].object +
                         "' is not wired"))
        << ::testing::PrintToString(h.log());
}

INSTANTIATE_TEST_SUITE_P(NumberBoards, NumberBoardHandler, ::testing::ValuesIn(handlerCases()),
                         [](const auto& p) { return p.param.script + "_" + p.param.handler; });

class PengaturannnncScenario : public NumberBoardFixture, public ::testing::Test {
protected:
    void SetUp() override {
        build("pengaturannnnc");
        h.frames(1);
    }
};

// aktifin2 switches duakiri on and duatengah off but leaves duakanan as it finds it. After
// duaKanan has switched that on, the second aktifin2 adds the left one beside it.
TEST_F(PengaturannnncScenario, PageTwoAfterItsRightChoiceShowsBothItsLeftAndRightAlternatives) {
    call("aktifin2");
    call("duaKanan");
    call("aktifin2");
    EXPECT_TRUE(shown("duakiri"));
    EXPECT_FALSE(shown("duatengah"));
    EXPECT_TRUE(shown("duakanan"));
}

// The handlers of page three switch only tiga and its alternatives, so page seven, opened before,
// stays on.
TEST_F(PengaturannnncScenario, AChoiceFromThreeOnLeavesAnotherShowingPageBesideItsOwn) {
    call("aktifin7");
    call("tigaaatengah");
    EXPECT_TRUE(shown("tujuh"));
    EXPECT_TRUE(shown("tiga"));
    EXPECT_TRUE(shown("tigatengah"));
}

// Shipped scenes ------------------------------------------------------------------------------

struct ShippedBoard {
    std::string scene;
    int numbers;
};

class ShippedNumberBoard : public ::testing::TestWithParam<ShippedBoard> {
protected:
    void SetUp() override {
        // Attached before the load, as the library is what knows how to build a scene from its
        // name.
        library.attach(h.world);
        h.world.loadScene(GetParam().scene);
        h.frames(1);
    }
    void tap(const std::string& path) {
        const SceneObject o = h.world.find(path);
        ASSERT_TRUE(o.alive()) << path;
        h.world.input().pointerDown(1, o.position().xy());
        h.world.input().pointerUp(1, o.position().xy());
        h.frames(1);
    }
    bool shown(const std::string& path) const { return h.world.find(path).shown(); }

    // Declared before h and so destroyed after it: the World is attached to this library and must
    // not outlive it.
    SceneLibrary library{test::assetsDir()};
    Harness h;
    test::Recorder rec{h.world};
};

TEST_P(ShippedNumberBoard, EveryPageButtonShowsItsPageAndEveryColourButtonItsCard) {
    for (int n = 1; n <= GetParam().numbers; ++n) {
        const std::string page = kPages[n - 1];
        tap("Board/halaman/" + std::to_string(n));
        // Checks every page after each tap, so a page that stays on beside the chosen one is
        // caught, not just a chosen one that is missing.
        for (int other = 1; other <= GetParam().numbers; ++other)
            EXPECT_EQ(shown("Board/" + std::string(kPages[other - 1])), other == n) << "page button " << n;
        // The picture on page n is made of n parts, one child for each thing to count.
        EXPECT_EQ(h.world.find("Board/" + page + "/gambar").childCount(), n);
        EXPECT_EQ(h.world.find("Board/" + page + "/kata").text().text(), page);
        const std::pair<const char*, const char*> buttons[] = {
            {"merah", "kiri"}, {"kuning", "tengah"}, {"biru", "kanan"}};
        for (const auto& [button, chosen] : buttons) {
            tap("Board/" + page + "/" + button);
            // All three alternatives are looked at after each colour, so the one chosen before
            // must have gone: after merah only kiri shows, after kuning only tengah.
            for (const char* alternative : {"kiri", "tengah", "kanan"})
                EXPECT_EQ(shown("Board/" + page + "/" + page + alternative), std::string(alternative) == chosen)
                    << page << " " << button;
        }
        // At least one, not exactly one, because the recorder counts over the whole test and a
        // page may have been shown more than once.
        EXPECT_GE(rec.count(EventType::Played, "Board/" + page), 1) << "the page says its number";
    }
    // A shipped board should log nothing, so each line found becomes a failure that shows its
    // text, such as a field left unwired.
    for (const auto& line : h.log()) ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(NumberBoards, ShippedNumberBoard,
                         ::testing::Values(ShippedBoard{"angka5", 5}, ShippedBoard{"angka10", 10}),
                         [](const auto& p) { return p.param.scene; });

}  // namespace
}  // namespace pelita
