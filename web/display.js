"use strict";
// How the game shows on this screen (docs/web.md, "The screen"):
//   - what draws it, decided before the game starts: WebGL, else the canvas's 2D context
//     (SDL's software renderer), else nothing, and then a message says so;
//   - what the device is, told to the game as plain facts its scenes read ("touch" or
//     "desktop", "install" while the browser offers to install the page, "installed" when it
//     runs from the home screen), and what the game asks back ("install");
//   - on a phone or tablet in a browser tab, the first tap asks for the full screen and a
//     sideways lock. Where the browser gives neither, a phone held upright shows the game's
//     turn picture alone until it is turned (the game does that by itself).
// Module.pelitaDisplay tells tests and bug reports what was chosen and what the browser said.
(function () {
  const state = { drawing: "webgl", facts: [], asks: 0, fullscreen: "not asked", lock: "not asked" };
  Module.pelitaDisplay = state;
  const note = document.getElementById("note");
  const canvas = document.getElementById("canvas");

  function canDraw(kind) {
    try {
      const context = document.createElement("canvas").getContext(kind);
      if (!context) return false;
      // The probe's own WebGL context is let go at once: browsers allow only a few.
      const lose = kind === "webgl" && context.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }
  state.drawing = canDraw("webgl") ? "webgl" : canDraw("2d") ? "2d" : "none";

  function cannotShow() {
    canvas.style.display = "none";
    note.style.display = "flex";
    note.replaceChildren();
    const line = (text, cls) => {
      const div = document.createElement("div");
      div.textContent = text;
      if (cls) div.className = cls;
      note.appendChild(div);
    };
    line("Maaf, peramban ini tidak bisa menampilkan Pelita.");
    line("Coba buka Pelita dengan peramban lain, misalnya Chrome atau Firefox yang terbaru.", "hint");
  }
  if (state.drawing === "none") {
    // Nothing could draw the game: it is not started at all, and the page says why.
    Module.noInitialRun = true;
    Module.setStatus = () => {};
    cannotShow();
  } else if (state.drawing === "2d") {
    // Should the 2D canvas fail too, the game's word that it has no canvas gives way to the
    // same message; other errors are said as ever.
    const said = Module.onError;
    Module.onError = (text) => (/canvas/.test(text) || !said ? cannotShow() : said(text));
  }

  // What the device is. A coarse pointer is a finger: a phone or a tablet, where the parents'
  // corner offers to install the game; anything else is a computer, where F11 fills the screen.
  const touch = matchMedia("(pointer: coarse)").matches;
  let installed =
    ["fullscreen", "standalone", "minimal-ui"].some((mode) => matchMedia(`(display-mode: ${mode})`).matches) ||
    navigator.standalone === true;
  let installOffer = null;
  let ready = false;

  function tell() {
    state.facts = [touch ? "touch" : "desktop"];
    if (installOffer) state.facts.push("install");
    if (installed) state.facts.push("installed");
    if (ready) Module.ccall("pelita_web_device", null, ["string"], [state.facts.join(",")]);
  }
  tell();
  const runtimeReady = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (runtimeReady) runtimeReady();
    ready = true;
    if (state.drawing === "2d") Module.ccall("pelita_web_draw_2d", null, [], []);
    tell();
  };

  // The browser's own offer to install is kept for the parents' corner's button.
  window.addEventListener("beforeinstallprompt", (event) => {
    event.preventDefault();
    installOffer = event;
    tell();
  });
  window.addEventListener("appinstalled", () => {
    installOffer = null;
    installed = true;
    tell();
  });
  Module.pelitaAsk = (what) => {
    if (what !== "install" || !installOffer) return;
    // An offer is shown once; the browser makes a new one if it is turned down.
    const offer = installOffer;
    installOffer = null;
    tell();
    Promise.resolve(offer.prompt())
      .then(() => offer.userChoice)
      .then((choice) => {
        if (choice && choice.outcome === "accepted") {
          installed = true;
          tell();
        }
      })
      .catch((e) => console.warn("pelita: the install offer failed: " + e));
  };

  // The first tap in a tab asks for the whole screen, sideways. Either may be refused (a
  // browser without them, a desktop browser that emulates a phone): the game still plays
  // sideways, and upright it waits for the turn. Asked again once the full screen was left.
  let mayAsk = touch && !installed;
  const fullscreenNow = () => document.fullscreenElement || document.webkitFullscreenElement;
  function lockSideways() {
    const orientation = screen.orientation;
    if (!orientation || !orientation.lock) {
      state.lock = "not here";
      return;
    }
    state.lock = "asked";
    orientation.lock("landscape").then(
      () => (state.lock = "locked"),
      (e) => (state.lock = "refused: " + (e && e.name ? e.name : e)),
    );
  }
  function askForScreen() {
    if (!mayAsk || fullscreenNow()) return;
    mayAsk = false;
    state.asks++;
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) {
      state.fullscreen = "not here";
      lockSideways();
      return;
    }
    state.fullscreen = "asked";
    let asked;
    try {
      asked = request.call(root, { navigationUI: "hide" });
    } catch (e) {
      asked = Promise.reject(e);
    }
    Promise.resolve(asked).then(
      () => {
        state.fullscreen = "granted";
        lockSideways();
      },
      (e) => {
        state.fullscreen = "refused: " + (e && e.name ? e.name : e);
        lockSideways();
      },
    );
  }
  const left = () => {
    if (!fullscreenNow() && state.fullscreen === "granted") mayAsk = touch && !installed;
  };
  document.addEventListener("fullscreenchange", left);
  document.addEventListener("webkitfullscreenchange", left);
  // A finger lifted is a user's gesture, which the browser wants for the full screen.
  window.addEventListener("touchend", askForScreen, { capture: true, passive: true });
})();
