#pragma once

#include <initializer_list>

#include "boards/board.h"
#include "platform/registry.h"

namespace pelita {

/// What every word board shares: the letter tiles `huruf1` ... `huruf7` in word order, each with
/// its slot `hurufNitem`, its start position `hurufNInitialPos` and its placed flag
/// `hurufNCorrect`, and the drag and drop handlers of each tile.
///
/// A board uses its first `letters` tiles. Of those, the first `flagged` count for the finish:
/// they carry a placed flag and stay on their slot once placed. The others (from the third
/// letter on, on the three- and four-letter boards) are unflagged: they snap and go home like
/// the rest, but set no flag and can be dragged off their slot again at any time.
class WordBoard : public Board {
public:
    SceneObject huruf1, huruf2, huruf3, huruf4, huruf5, huruf6, huruf7;
    SceneObject huruf1item, huruf2item, huruf3item, huruf4item, huruf5item, huruf6item, huruf7item;
    Vec2 huruf1InitialPos, huruf2InitialPos, huruf3InitialPos, huruf4InitialPos, huruf5InitialPos, huruf6InitialPos,
        huruf7InitialPos;
    bool huruf1Correct = false, huruf2Correct = false, huruf3Correct = false, huruf4Correct = false,
         huruf5Correct = false, huruf6Correct = false, huruf7Correct = false;

    void Draghuruf1() { dragStep(letter(1)); }
    void Draghuruf2() { dragStep(letter(2)); }
    void Draghuruf3() { dragStep(letter(3)); }
    void Draghuruf4() { dragStep(letter(4)); }
    void Draghuruf5() { dragStep(letter(5)); }
    void Draghuruf6() { dragStep(letter(6)); }
    void Draghuruf7() { dragStep(letter(7)); }
    void Drophuruf1() { dropTest(letter(1)); }
    void Drophuruf2() { dropTest(letter(2)); }
    void Drophuruf3() { dropTest(letter(3)); }
    void Drophuruf4() { dropTest(letter(4)); }
    void Drophuruf5() { dropTest(letter(5)); }
    void Drophuruf6() { dropTest(letter(6)); }
    void Drophuruf7() { dropTest(letter(7)); }

    int letters() const { return letters_; }

protected:
    WordBoard(int letters, int flagged) : letters_(letters), flagged_(flagged) {}

    /// Letter k (1 = the first letter of the word) as a piece of the shared mechanic.
    Piece letter(int k);
    /// Start-position step for every letter of the board, in word order.
    void rememberLetterStarts();
    /// Whether every flagged letter is placed.
    bool allPlaced() const;

    /// Hides or shows each object in the order given; a failure stops at that object.
    static void hideAll(std::initializer_list<SceneObject> objects);
    static void showAll(std::initializer_list<SceneObject> objects);

private:
    int letters_;
    int flagged_;
};

/// Registration of the fields and handlers that every word board has in common. Each board
/// declares its fields one by one in its own order; these name the letter fields for it.
namespace word_fields {

/// `huruf<from>` ... `huruf<to>`.
template <class S>
void pieces(ScriptType<S>& t, int from, int to);
/// `huruf<from>item` ... `huruf<to>item`.
template <class S>
void slots(ScriptType<S>& t, int from, int to);
/// `endSound`, `source`, `correct`, `incorrect`: the last wired fields of every word board.
template <class S>
void sounds(ScriptType<S>& t);
/// `Draghuruf1` ... and `Drophuruf1` ... for the board's letters.
template <class S>
void handlers(ScriptType<S>& t, int letters);

// ---------------------------------------------------------------------------------------------

struct LetterNames {
    const char* piece;
    const char* slot;
    SceneObject WordBoard::*pieceField;
    SceneObject WordBoard::*slotField;
    void (WordBoard::*drag)();
    void (WordBoard::*drop)();
};

inline constexpr LetterNames kLetters[] = {
    {"huruf1", "huruf1item", &WordBoard::huruf1, &WordBoard::huruf1item, &WordBoard::Draghuruf1,
     &WordBoard::Drophuruf1},
    {"huruf2", "huruf2item", &WordBoard::huruf2, &WordBoard::huruf2item, &WordBoard::Draghuruf2,
     &WordBoard::Drophuruf2},
    {"huruf3", "huruf3item", &WordBoard::huruf3, &WordBoard::huruf3item, &WordBoard::Draghuruf3,
     &WordBoard::Drophuruf3},
    {"huruf4", "huruf4item", &WordBoard::huruf4, &WordBoard::huruf4item, &WordBoard::Draghuruf4,
     &WordBoard::Drophuruf4},
    {"huruf5", "huruf5item", &WordBoard::huruf5, &WordBoard::huruf5item, &WordBoard::Draghuruf5,
     &WordBoard::Drophuruf5},
    {"huruf6", "huruf6item", &WordBoard::huruf6, &WordBoard::huruf6item, &WordBoard::Draghuruf6,
     &WordBoard::Drophuruf6},
    {"huruf7", "huruf7item", &WordBoard::huruf7, &WordBoard::huruf7item, &WordBoard::Draghuruf7,
     &WordBoard::Drophuruf7},
};

inline const LetterNames& names(int k) { return kLetters[k - 1]; }

template <class S>
void pieces(ScriptType<S>& t, int from, int to) {
    for (int k = from; k <= to; ++k) t.field(names(k).piece, names(k).pieceField);
}

template <class S>
void slots(ScriptType<S>& t, int from, int to) {
    for (int k = from; k <= to; ++k) t.field(names(k).slot, names(k).slotField);
}

template <class S>
void sounds(ScriptType<S>& t) {
    t.field("endSound", &S::endSound)
        .field("source", &S::source)
        .field("correct", &S::correct)
        .field("incorrect", &S::incorrect);
}

template <class S>
void handlers(ScriptType<S>& t, int letters) {
    static const char* const kDrag[] = {"Draghuruf1", "Draghuruf2", "Draghuruf3", "Draghuruf4",
                                        "Draghuruf5", "Draghuruf6", "Draghuruf7"};
    static const char* const kDrop[] = {"Drophuruf1", "Drophuruf2", "Drophuruf3", "Drophuruf4",
                                        "Drophuruf5", "Drophuruf6", "Drophuruf7"};
    for (int k = 1; k <= letters; ++k) {
        t.handler(kDrag[k - 1], names(k).drag);
        t.handler(kDrop[k - 1], names(k).drop);
    }
}

}  // namespace word_fields
}  // namespace pelita
