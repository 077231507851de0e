#pragma once

#include "platform/scene_object.h"
#include "platform/script.h"

namespace pelita {

// Menu screens made of panels that are shown and hidden as a whole. Each hook and handler
// sets the panels' own active flags in a fixed order and touches nothing else; the order
// matters because an unwired panel ends the call right there.

/// Menu, learning and playing panels; the screen opens on the learning panel.
class GABUNGGGG : public Script {
public:
    void start() override;
    void Bermain();
    void Belajar();
    void keluar();

    SceneObject menu;
    SceneObject belajar;
    SceneObject bermain;
};

/// Start, menu, learning and playing panels with two companions of the start and menu panels.
class pengtrn : public Script {
public:
    void start() override;
    void Mulai();
    void MenuKu();
    void bermian();
    void belajar();
    void Keluarku();

    SceneObject mulai;
    SceneObject menuku;
    SceneObject belajarku;
    SceneObject bermain;
    SceneObject keluarku;  // wired by some screens, read by none
    SceneObject hilang;
    SceneObject daftar1;
};

/// A continue panel and a back panel.
class ganda : public Script {
public:
    void start() override;
    void lanjut();
    void kembalii();

    SceneObject lanjutscene;
    SceneObject keluarku;  // wired by some screens, read by none
    SceneObject kembali;
};

/// A tutorial panel and a start panel; the screen opens on the tutorial.
class tutor : public Script {
public:
    void start() override;
    void Tutorail();
    void milai();

    SceneObject mulai;
    SceneObject tutorial;
};

/// Like `tutor`, with a companion that only the opening tutorial shows.
class tutorrrr : public Script {
public:
    void start() override;
    void Tutorail();
    void milai();

    SceneObject mulai;
    SceneObject tutorial;
    SceneObject hilang;
};

/// A press on the object gives both pop-ups the state `aktif`; it does not toggle.
class popup : public Script {
public:
    void pointerDown() override;

    SceneObject PopUp;
    SceneObject PopUp1;
    bool aktif = false;
};

/// Shows one of three panels, drawn at random when the screen starts.
class ngetestdoang : public Script {
public:
    void start() override;

    SceneObject game1;
    SceneObject game2;
    SceneObject game3;
    int curIndex = 0;
};

}  // namespace pelita
