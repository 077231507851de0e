// The main path of the browser build, played the same way in every engine that has no full
// test of its own (Firefox, WebKit): from the splash to the main menu and into the first animal
// board, the three animals dragged onto their shadows until the board finishes, a screenshot
// that is not blank, the store read back after a reload, and the page opened again from its
// service worker with the game's files gone from the server. Each engine's file hands in a
// session that knows how to open a page, run a function in it, tap, drag and take a
// screenshot; what the game did is read from its trace, as play.test.mjs reads it.
//
//   PELITA_WEB_URL   the page (default http://127.0.0.1:8000/)
//   PELITA_WEB_DIR   the folder being served (a copy: a test moves files in it)
//   PELITA_WEB_OUT   the folder for the screenshots (default build-web/test)
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { accessSync, constants, mkdirSync, readdirSync, renameSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { sceneReader } from "./scenes.mjs";
import { fitOf, sleep } from "./touch.mjs";
import { Trace } from "./trace.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, "..", "..");
const url = process.env.PELITA_WEB_URL || "http://127.0.0.1:8000/";
const served = process.env.PELITA_WEB_DIR;
const out = process.env.PELITA_WEB_OUT || join(repo, "build-web", "test");
const scenes = sceneReader(join(repo, "assets"));

/// A phone held sideways (CSS pixels), as in play.test.mjs.
export const phone = { width: 915, height: 412 };

/// The program named by the setting `variable`, else the first of `names` on PATH. A browser
/// that is not there fails the run with what to install: a missing engine is never a pass.
export function findProgram(what, variable, names, install) {
  const named = process.env[variable];
  if (named) {
    try {
      accessSync(named, constants.X_OK);
      return named;
    } catch {
      throw new Error(`${what}: ${variable}=${named} is not an executable file`);
    }
  }
  for (const name of names) {
    try {
      return execFileSync("sh", ["-c", 'command -v "$0"', name], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error(`${what}: none of ${names.join(", ")} on PATH (${install}), and ${variable} is not set`);
}

/// Headful browsers need a display; the scripts run them under xvfb-run.
export function needDisplay(what) {
  if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) {
    throw new Error(`${what} runs in a window and there is no display: run it under xvfb-run -a`);
  }
}

/// Waits until `fn` run in the page gives something true, and returns it.
async function until(session, what, fn, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await session.evaluate(fn);
    if (value) return value;
    if (Date.now() > end) throw new Error(`${session.name}: waited ${timeout / 1000} s for ${what}`);
    await sleep(100);
  }
}

/// What the page shows and ran, for a page on which the game never drew.
async function whyNoFrame(session) {
  try {
    const seen = await session.evaluate(() => ({
      title: document.title,
      text: document.body ? document.body.innerText.replace(/\s+/g, " ").trim().slice(0, 80) : "",
      note: (document.getElementById("note") || {}).textContent || "",
      moduleSetUp: typeof window.Module === "object" && typeof Module.ccall === "function",
      runtimeStarted: !!(window.Module && Module.calledRun),
      files: performance.getEntriesByType("resource").map((e) => e.name.split("/").pop() + (e.responseStatus ? ` ${e.responseStatus}` : "")),
    }));
    return `the page ("${seen.title}") shows "${seen.note || seen.text}"; the game's script ${seen.moduleSetUp ? "set it up" : "did not set it up (it failed or did not load)"}, the game ${
      seen.runtimeStarted ? "started" : "did not start"
    }; files fetched: ${seen.files.join(", ")}`;
  } catch (e) {
    return `the page could not be read: ${e.message}`;
  }
}

/// Registers the main path's tests for one engine, `engine.name`. `engine.launch()` gives a
/// session:
///   name                  the engine's name, for messages and screenshot names
///   input                 "touch" or "mouse": what taps and drags are made of
///   soundStarts           true where the first tap must start the sound (false where the
///                         browser has no sound device to start)
///   open(address)         loads the page; reload() loads it again
///   evaluate(fn, ...args) runs fn in the page and gives its (JSON) result, awaited
///   tap(point)            one tap at a point of the page (CSS pixels)
///   drag(points)          down on the first point, moved through the others, up on the last
///   screenshot()          a PNG of the page, as a Buffer
///   problems()            every page error the engine saw so far (as text), or a promise of them
///   close()
export function journey(engine) {
  // Each step goes on from where the one before left the page: after a failure, the rest
  // fail at once, naming it, rather than each with a confusing error of its own.
  let failed = null;
  const step = (name, fn) =>
    test(name, async (t) => {
      if (failed) throw new Error(`not tried: "${failed}" failed`);
      try {
        await fn(t);
      } catch (e) {
        failed = name;
        throw e;
      }
    });
  let session;
  const problems = [];
  let trace;
  let tapsFrom = 0; // where the trace stood at the first tap
  let fit;
  const at = (point) => ({ x: fit.x + point.x * fit.scale, y: fit.y + point.y * fit.scale });

  const errors = async () => [...(await session.problems()), ...problems];

  async function open(reload = false) {
    const already = (await errors()).length;
    trace.reset();
    await (reload ? session.reload() : session.open(`${url}?trace=page`));
    // A page that fails says so at once (a page error, or its note saying that the game
    // cannot start or cannot be shown here): no need to wait out the time for it.
    const end = Date.now() + 30000;
    for (;;) {
      const state = await session.evaluate(() => ({
        drawn: !!(window.Module && Module.pelitaFirstFrameMs > 0),
        note: (document.getElementById("note") || {}).textContent || "",
        // A page without the game's note is not the game's page (an error page, say).
        other: document.readyState === "complete" && !document.getElementById("note"),
      }));
      if (state.drawn) break;
      const fresh = (await errors()).slice(already);
      const broke = fresh.length > 0 || /tidak bisa/.test(state.note) || state.other;
      if (broke || Date.now() > end) {
        const why = broke ? `it failed (${fresh.join("; ") || state.note || "another page came"})` : "it drew no first frame in 30 s";
        throw new Error(`${session.name}: the game did not start at ${url}: ${why}; ${await whyNoFrame(session)}`);
      }
      await sleep(100);
    }
    // The board is fitted to the page's own size, which is what the canvas fills.
    fit = fitOf(await session.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight })));
    // Which kind of input events reached the page, to show that taps came as touch or mouse.
    await session.evaluate(() => {
      const seen = { touchstart: 0, mousedown: 0 };
      window.pelitaTestInput = seen;
      for (const type of Object.keys(seen)) window.addEventListener(type, () => seen[type]++, true);
    });
  }

  const storeInt = (key) => session.evaluate((k) => Module.ccall("pelita_web_store_int", "number", ["string"], [k]), key);
  const inputSeen = () => session.evaluate(() => window.pelitaTestInput);

  before(async () => {
    mkdirSync(out, { recursive: true });
    session = await engine.launch();
    trace = new Trace(session, problems);
  });

  after(async () => {
    await session?.close();
  });

  step("the splash leads to the main menu, and taps lead on to the first animal board", async () => {
    await open();
    await trace.loaded("splash");
    await trace.loaded("main");
    // A browser keeps a page's sound off until the first touch or click, which starts it.
    const sound = () => session.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
    if (session.soundStarts) assert.equal(await sound(), "suspended", "the sound played before the first touch");
    let from = (tapsFrom = trace.lines.length);
    await session.tap(at(scenes.at("main", "Menu/belajar/keBermain")));
    await trace.shown("Menu/bermain", from);
    if (session.soundStarts) await until(session, "the sound started by the first tap", () => Module.SDL2.audioContext.state === "running", 5000);
    from = trace.lines.length;
    await session.tap(at(scenes.at("main", "Menu/bermain/Hewan")));
    await trace.loaded("bermain", from);
    from = trace.lines.length;
    await session.tap(at(scenes.at("bermain", "Pilih/game1/Main")));
    await trace.loaded("hewan1", from);
  });

  step("the three animals go onto their shadows and the board finishes", async () => {
    const p = scenes.params("hewan1", "animal-board");
    const from = trace.lines.length;
    const animals = [
      [p.bearAt, p.bearSlot, "Board/partikel1"],
      [p.rabbitAt, p.rabbitSlot, "Board/partikel2"],
      [p.komodoAt, p.komodoSlot, "Board/partikel3"],
    ];
    for (const [[x0, y0], [x1, y1], landed] of animals) {
      const steps = 12;
      const points = [];
      for (let s = 0; s <= steps; s++) points.push(at({ x: x0 + ((x1 - x0) * s) / steps, y: y0 + ((y1 - y0) * s) / steps }));
      const before = trace.lines.length;
      await session.drag(points);
      await trace.shown(landed, before);
    }
    const finished = await trace.shown("Board/feed_benar", from);
    const chime = await trace.waitFor("the chime", (l) => l.event === "played" && l.object === "Board/endSound" && l.clip === "ting", from);
    assert.equal(chime.frame, finished.frame);
    await sleep(500); // the praise and the sparkles on screen
    const shot = await session.screenshot();
    writeFileSync(join(out, `${session.name}-board-finished.png`), shot);
    // The page without the game (its name on the sky's colour) packs into 0.02 bytes a pixel,
    // the finished board, with its hills, animals and sparkles, into 0.14 to 0.2.
    const { width, height } = pngSize(shot);
    assert.ok(shot.length > (width * height) / 20, `the screenshot is suspiciously small (${shot.length} bytes for ${width}x${height})`);
    const seen = await inputSeen();
    if (session.input === "touch") {
      assert.ok(seen.touchstart >= 3 && seen.mousedown === 0, `the drags did not come as touch alone: ${JSON.stringify(seen)}`);
    } else {
      assert.ok(seen.mousedown >= 3 && seen.touchstart === 0, `the drags did not come as mouse alone: ${JSON.stringify(seen)}`);
    }
  });

  step("the store keeps a value across a reload", async () => {
    // What the menus wrote as the taps went through them (which panel, which page of the
    // list), last value of each key; a fresh profile had none of it.
    const written = new Map();
    for (const l of trace.lines.slice(tapsFrom)) if (l.event === "store_written") written.set(l.key, l.value);
    const kept = [...written].filter(([, value]) => value !== 0);
    assert.ok(kept.length > 0, `the way to the board wrote nothing to the store: ${JSON.stringify([...written])}`);
    // Every write goes on to IndexedDB; the last one must have landed before the page goes.
    await until(session, "the store synced to IndexedDB", () => Module.pelitaStore && !Module.pelitaStore.busy && Module.pelitaStore.synced > 0);
    await open(true);
    await trace.loaded("splash");
    const after = [];
    for (const [key] of kept) after.push([key, await storeInt(key)]);
    assert.deepEqual(after, kept, "the store after the reload");
  });

  step("with the game's files gone from the server, the page comes from its service worker", async () => {
    assert.ok(served, "PELITA_WEB_DIR must name the folder being served (a copy: this test moves files in it)");
    // The worker installs on the first visit and takes the page over; it may wait up to half a
    // minute for the page's own downloads to fill its cache (web/sw.js).
    await until(session, "a service worker controlling the page", () => !!(navigator.serviceWorker && navigator.serviceWorker.controller), 60000);
    // Every file but the worker itself is moved away: the server answers 404 for them (and
    // tells the browser's own cache to ask it each time), so only the worker can answer.
    const away = readdirSync(served).filter((name) => name !== "sw.js");
    for (const name of away) renameSync(join(served, name), join(served, `${name}.away`));
    try {
      await open(true);
      await trace.loaded("main");
    } finally {
      for (const name of away) renameSync(join(served, `${name}.away`), join(served, name));
    }
  });

  // Run whatever failed before: the errors seen on the way may tell why.
  test("nothing went wrong on the way", async () => {
    assert.ok(session, `${engine.name} did not start`);
    assert.deepEqual(await errors(), []);
  });
}

/// Width and height from a PNG's header.
function pngSize(png) {
  assert.equal(png.subarray(1, 4).toString("latin1"), "PNG", "the screenshot is not a PNG");
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}
