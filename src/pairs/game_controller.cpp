#include "pairs/game_controller.h"

#include "platform/random.h"
#include "platform/registry.h"
#include "platform/whole_number.h"

namespace pelita {

namespace {
std::size_t at(int index) { return static_cast<std::size_t>(index); }
}  // namespace

GameController::GameController() {
    // State lists are not wired by the scene, so they name themselves for the log.
    puzzles.setLabel("puzzles");
    gamePuzzles.setLabel("gamePuzzles");
    btns.setLabel("btns");
}

void GameController::onLoad() {
    puzzles.items() = assets().pictureFolder(kPictureFolder);
    if (dealAtRandom) Shuffle(puzzles);
}

void GameController::start() {
    GetButtons();
    AddListeners();
    AddgamePuzzles();
    Shuffle(gamePuzzles);
    partikel.hide();
    gameGuess = gamePuzzles.size() / 2;
}

void GameController::GetButtons() {
    const std::vector<SceneObject> found = findWithTag(kCardTag);
    for (std::size_t i = 0; i < found.size(); ++i) {
        btns.push_back(found[i].button());
        btns[i].image().setPicture(bgimage);
    }
}

void GameController::AddListeners() {
    for (const UiButton& card : btns) card.addListener(*this, &GameController::PickAPuzzle, "PickAPuzzle");
}

void GameController::AddgamePuzzles() {
    // Only the first n / 2 pictures are dealt, each twice; an odd card out gets picture 0 again.
    const int n = btns.size();
    const int half = n / 2;
    int j = 0;
    for (int k = 0; k < n; ++k) {
        if (j == half) j = 0;
        gamePuzzles.push_back(puzzles[at(j)]);
        ++j;
    }
}

void GameController::Shuffle(CheckedList<ImageAsset>& list) {
    // Forward Fisher-Yates: one draw per position, from the position itself to the end.
    for (int i = 0; i < list.size(); ++i) {
        const ImageAsset kept = list[at(i)];
        const int r = random().range(i, list.size());
        list[at(i)] = list[at(r)];
        list[at(r)] = kept;
    }
}

std::optional<int> GameController::clickedCard() const {
    const SceneObject selected = selectedObject();
    if (!selected.alive()) return std::nullopt;
    const std::string& name = selected.name();
    const std::optional<int> number = wholeNumber(name);
    if (!number) return std::nullopt;
    const int k = *number;
    if (k < 0 || k >= btns.size() || !(btns[at(k)].object() == selected)) return std::nullopt;
    return k;
}

void GameController::turnUp(int card) { btns[at(card)].image().setPicture(gamePuzzles[at(card)]); }

void GameController::PickAPuzzle() {
    // Anything but one of the cards is ignored before a pick flag moves, so a stray click can
    // never leave the board waiting for a pick that will not come.
    const std::optional<int> card = clickedCard();
    if (!card) return;
    const int k = *card;
    if (!firstGuess) {
        firstGuess = true;
        firstGuessIndex = k;
        firstGuessPuzzle = gamePuzzles[at(k)].name();
        turnUp(k);
    } else if (!SecondGuess) {
        // The card already up stays clickable; clicking it again is not a pair with itself.
        if (k == firstGuessIndex) return;
        SecondGuess = true;
        secondGuessIndex = k;
        secondGuessPuzzle = gamePuzzles[at(k)].name();
        turnUp(k);
        ++countGueses;
        startRoutine("CheckIfThePuzzlesMatch", CheckIfThePuzzlesMatch());
    }
    // Both cards up: the check runs and clicks are not queued.
}

Routine GameController::CheckIfThePuzzlesMatch() {
    co_await wait(1.0);
    if (firstGuessPuzzle == secondGuessPuzzle) {
        co_await wait(1.0);
        btns[at(firstGuessIndex)].setInteractable(false);
        btns[at(secondGuessIndex)].setInteractable(false);
        // Fully transparent: the pair's places in the grid stay empty.
        btns[at(firstGuessIndex)].image().setColor({0, 0, 0, 0});
        btns[at(secondGuessIndex)].image().setColor({0, 0, 0, 0});
        ++countCorrectGuess;
        CheckIfTheGameIsFinished();
    } else {
        btns[at(firstGuessIndex)].image().setPicture(bgimage);
        btns[at(secondGuessIndex)].image().setPicture(bgimage);
    }
    co_await wait(1.0);
    SecondGuess = false;
    firstGuess = false;
}

void GameController::CheckIfTheGameIsFinished() {
    if (countCorrectGuess == gameGuess && !partikel.shown()) partikel.show();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<GameController>("GameController", [](ScriptType<GameController>& t) {
        t.field("partikel", &GameController::partikel)
            .field("bgimage", &GameController::bgimage)
            .field("dealAtRandom", &GameController::dealAtRandom)
            .handler("PickAPuzzle", &GameController::PickAPuzzle);
    });
});

}  // namespace
}  // namespace pelita
