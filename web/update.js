"use strict";
// New versions of the page. The page asks for one when it opens and whenever it is shown
// again; the service worker (sw.js) fetches what changed in the background and is let in once
// this page has loaded all its files. The new version then plays from the next safe moment:
// the page restarts on it when the child comes to the home menu (the scene "main"), or is on
// it when the page is shown again, with no finger down, never in the middle of a board.
//
// The game is told through its store, for the parents' corner to show: `versi_baru` 1 while a
// new version waits for that moment, 2 once one was put in, `versi` the version's short number
// (its name's first seven hex digits).
(() => {
  if (!("serviceWorker" in navigator)) return;
  const workers = navigator.serviceWorker;
  const HOME = "main";
  const READY = 1;
  const PUT_IN = 2;
  // The version this browser ran last, to tell a new one on its first start, and the last
  // one put in, told again on every start of it (the store may have lost a write that a
  // closed page did not finish).
  const LAST_RUN = "pelita.version";
  const LAST_PUT_IN = "pelita.version.new";
  // How often the page looks whether the safe moment has come, while a new version waits.
  const LOOK_EVERY_MS = 400;

  // The worker that gave this page (none on a first visit): the version it runs.
  const servedBy = workers.controller;
  let firstTakeover = !servedBy;
  let waiting = null; // the version this page restarts on, once it is safe
  let leftHome = false;
  let shownAgain = false;
  let timer = 0;

  const begun = () => Boolean(window.Module && Module.pelitaFirstFrameMs);
  const game = (name, type, types = [], args = []) => Module.ccall(name, type, types, args);
  const shortNumber = (version) => parseInt(String(version).slice(0, 7), 16) || 0;

  // No storage (some private modes): no note, the update works all the same.
  function read(key) {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  }
  function write(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch {
      // as above
    }
  }

  function versionOf(worker) {
    return new Promise((resolve) => {
      if (!worker) return resolve(null);
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => resolve(e.data);
      worker.postMessage({ pelita: "version" }, [channel.port2]);
      setTimeout(() => resolve(null), 5000);
    });
  }

  /// Runs `then` once the game is up and playing (its store read, its first picture drawn).
  function whenBegun(then, triesLeft = 600) {
    if (begun()) then();
    else if (triesLeft > 0) setTimeout(() => whenBegun(then, triesLeft - 1), 200);
  }

  function tell(state, version) {
    whenBegun(() => game("pelita_web_version_note", "number", ["number", "number"], [state, shortNumber(version)]));
  }

  function lookForUpdate() {
    workers
      .getRegistration()
      .then((registration) => registration && registration.update())
      .catch(() => {}); // offline, or the server away: the next look tries again
  }

  /// A new version is installed and waits: it may take over once this page holds all its files,
  /// so that the cache the page loads from is not dropped under it.
  function letIn(worker) {
    whenBegun(() => worker.postMessage({ pelita: "take over" }));
  }

  function watch(worker) {
    if (!worker) return;
    const installed = () => {
      if (worker.state === "installed") letIn(worker);
    };
    worker.addEventListener("statechange", installed);
    installed();
  }

  function restartWhenSafe() {
    clearTimeout(timer);
    if (!waiting) return;
    // Nothing has been played yet: the sooner the better.
    if (!begun()) return location.reload();
    const scene = game("pelita_web_scene", "string");
    if (scene !== HOME) {
      leftHome = true;
    } else if ((leftHome || shownAgain) && !game("pelita_web_touching", "number") && !(Module.pelitaStore && Module.pelitaStore.busy)) {
      // On the home menu, nothing held, the store written through: the restart loses nothing.
      return location.reload();
    }
    timer = setTimeout(restartWhenSafe, LOOK_EVERY_MS);
  }

  // This page's version: if it is not the one this browser ran last, it was just put in.
  versionOf(servedBy).then((running) => {
    if (!running) return;
    const before = read(LAST_RUN);
    write(LAST_RUN, running);
    if (before && before !== running) write(LAST_PUT_IN, running);
    if (read(LAST_PUT_IN) === running) tell(PUT_IN, running);
  });

  // A page loaded past its worker (a forced reload) is taken over only by a new version.
  workers.getRegistration().then((registration) => {
    if (registration && registration.active) firstTakeover = false;
  });

  workers.addEventListener("controllerchange", () => {
    const worker = workers.controller;
    if (firstTakeover) {
      // The first worker took over the first visit's page: the version that page runs.
      firstTakeover = false;
      versionOf(worker).then((version) => version && write(LAST_RUN, version));
      return;
    }
    versionOf(worker).then((version) => {
      waiting = version || "?";
      tell(READY, version);
      restartWhenSafe();
    });
  });

  workers.ready.then((registration) => {
    watch(registration.waiting);
    watch(registration.installing);
    registration.addEventListener("updatefound", () => watch(registration.installing));
  });

  lookForUpdate();
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState !== "visible") return;
    if (waiting) shownAgain = true;
    lookForUpdate();
    restartWhenSafe();
  });
})();
