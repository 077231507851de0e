#pragma once

#include <optional>
#include <string>

#include "platform/assets.h"
#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// The memory game: deals the animal pictures in pairs onto the cards that AddButtons made,
/// turns up two cards at a time, lets a found pair vanish and turns a mismatch face down again.
/// The particles show once every pair is found. The pictures dealt are the first n / 2 of the
/// folder; a scene whose folder holds more animals than one game shows has them shuffled first.
class GameController : public Script {
public:
    static constexpr const char* kPictureFolder = "binatang";
    static constexpr const char* kCardTag = "PuzzleButton";

    // Wired by the scene.
    SceneObject partikel;  // shown when every pair is found
    ImageAsset bgimage;    // the card back
    /// The folder's pictures are shuffled as they are loaded, so the first n / 2 that each game
    /// deals are another n / 2 of them each time; otherwise they stay in loader order.
    bool dealAtRandom = false;

    // Board state. Position k of `gamePuzzles` and `btns` belongs to the card named k.
    CheckedList<ImageAsset> puzzles;
    CheckedList<ImageAsset> gamePuzzles;
    CheckedList<UiButton> btns;
    bool firstGuess = false;
    bool SecondGuess = false;
    int countGueses = 0;
    int countCorrectGuess = 0;
    int gameGuess = 0;
    int firstGuessIndex = 0;
    int secondGuessIndex = 0;
    std::string firstGuessPuzzle;
    std::string secondGuessPuzzle;

    GameController();

    void onLoad() override;
    void start() override;

    /// A card was clicked: it becomes the first or the second card turned up.
    void PickAPuzzle();

private:
    void GetButtons();
    void AddListeners();
    void AddgamePuzzles();
    void Shuffle(CheckedList<ImageAsset>& list);
    Routine CheckIfThePuzzlesMatch();
    void CheckIfTheGameIsFinished();

    /// The index of the card the child just clicked; none when the selected object is not one
    /// of this board's cards.
    std::optional<int> clickedCard() const;
    /// Shows the picture dealt to the card.
    void turnUp(int card);
};

}  // namespace pelita
