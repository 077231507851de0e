"use strict";
// The page hidden and shown again: its sound, its store and its loop.
//
// A browser stops the animation frames of a hidden page, and the game only looks at what
// happened in a frame: left to itself it would play its music on behind another tab and never
// save. So the page tells the game itself. Hidden (another tab, the home screen, the phone
// locked, or leaving into the back-forward cache), the game holds its sounds, saves the store
// to IndexedDB and stops its loop, and the page suspends the audio context, so that the sound
// device asks for nothing at all. Shown again (or brought back from that cache), both go on.
//
// Browsers let a page's sound start only from a touch, a click or a key, and a phone suspends
// it again on its own (a call, another app's sound, the system). SDL resumes the audio context
// on the first touch only; here every touch, click and key resumes it while it is suspended
// and the page is in sight, however often it was taken away.
(function () {
  // The game's calls, once it runs; before that there is nothing to hold (a game that begins
  // hidden sees so itself).
  function callGame(name) {
    if (typeof Module === "undefined" || !Module.calledRun || !Module["_" + name]) return;
    Module.ccall(name, null, [], []);
  }

  function audioContext() {
    return typeof Module !== "undefined" && Module.SDL2 ? Module.SDL2.audioContext : undefined;
  }

  // Set while the page has suspended the sound because it went out of sight, so that coming
  // back starts only what going away stopped.
  let heldSound = false;

  function hidden() {
    callGame("pelita_web_page_hidden");
    const ctx = audioContext();
    if (ctx && ctx.state === "running") {
      heldSound = true;
      ctx.suspend().catch(() => {});
    }
  }

  function shown() {
    const ctx = audioContext();
    if (ctx && heldSound && ctx.state !== "closed") ctx.resume().catch(() => {});
    heldSound = false;
    callGame("pelita_web_page_shown");
  }

  // On the window, so that SDL's own listener on the document has seen the change first.
  window.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") hidden();
    else shown();
  });
  window.addEventListener("pagehide", hidden);
  window.addEventListener("pageshow", () => {
    if (document.visibilityState !== "hidden") shown();
  });

  // Whatever suspended it (a first visit, a call, the system): "interrupted" is Safari's word
  // for the phone taking the sound away.
  function resumeSound() {
    const ctx = audioContext();
    if (!ctx || ctx.state === "running" || ctx.state === "closed") return;
    if (document.visibilityState !== "visible") return;
    ctx.resume().catch(() => {});
  }
  // touchend and pointerup are what browsers count as a tap that may start sound; touchstart
  // and mousedown come first and are enough for some. Captured on the window, before the game
  // sees them (SDL stops a touch from becoming a click).
  for (const type of ["touchstart", "touchend", "pointerup", "mousedown", "keydown"]) {
    window.addEventListener(type, resumeSound, { capture: true, passive: true });
  }
})();
