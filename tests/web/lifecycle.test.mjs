// The page out of sight and back, in Debian's Chromium started by the test itself, where a tab
// behind another one is really hidden: behind another tab the game is silent (its audio
// context suspended, nothing sounding), runs no frame and has synced its store to IndexedDB;
// in front again it plays on. Left for another page and brought back from the back-forward
// cache, it plays on too. And whenever something suspends its sound (the system, a call), the
// next tap, click or key brings it back, every time.
//
//   PELITA_WEB_URL=http://127.0.0.1:8000/ node --test lifecycle.test.mjs   (see page.mjs)
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { Trace, firstFrame, launchChromiumWithTabs, repo, url, viewport } from "./page.mjs";
import { sceneReader } from "./scenes.mjs";
import { Fingers, sleep } from "./touch.mjs";

const scenes = sceneReader(join(repo, "assets"));

let tabs, context, page, fingers, trace;
const problems = []; // page errors and error lines of the game's log, all of them failures
const consoleLines = []; // what the page wrote to its console, with the level
const notKept = []; // the browser's reasons for not keeping the page in its back-forward cache

before(async () => {
  tabs = await launchChromiumWithTabs();
  context = tabs.context;
  page = await context.newPage();
  await page.setViewportSize(viewport);
  // Without a service worker, so that no new version restarts the page under the test.
  await page.addInitScript(() => delete Navigator.prototype.serviceWorker);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true });
  fingers = new Fingers(cdp, viewport);
  // Why the browser did not keep the page when it left, should it not.
  await cdp.send("Page.enable");
  cdp.on("Page.backForwardCacheNotUsed", (e) => notKept.push(...e.notRestoredExplanations.map((x) => x.reason)));
  trace = new Trace(page, problems);
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
});

after(async () => {
  await tabs?.close();
});

// A hidden page gets no animation frames: a wait in it polls on a timer instead.
const poll = { polling: 100, timeout: 10000 };

/// Counts what SDL's sound callback hands to the speakers from now on: every call, and the
/// calls with any sample that is not silence.
async function meterSound() {
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode, null, poll);
  await page.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const feed = node.onaudioprocess;
    window.pelitaSound = { asked: 0, loud: 0 };
    node.onaudioprocess = (e) => {
      feed(e);
      pelitaSound.asked++;
      const out = e.outputBuffer;
      for (let c = 0; c < out.numberOfChannels; c++) {
        if (out.getChannelData(c).some((v) => v !== 0)) {
          pelitaSound.loud++;
          return;
        }
      }
    };
  });
}

const resetSound = () => page.evaluate(() => Object.assign(pelitaSound, { asked: 0, loud: 0 }));
const sound = () => page.evaluate(() => ({ ...pelitaSound, state: Module.SDL2.audioContext.state }));
const soundState = () => page.evaluate(() => Module.SDL2.audioContext.state);
const idle = () => page.evaluate(() => Module.ccall("pelita_web_idle", "number", [], []));
const heard = (what) => page.waitForFunction(() => pelitaSound.loud > 0, null, poll).catch(() => assert.fail(`no sound: ${what}`));
const logLine = (start) => (l) => l.event === "log" && l.line.startsWith(start);

/// What IndexedDB keeps of a file of the store's folder (emscripten's IDBFS: one database named
/// after the folder, one record per path); null when it keeps nothing of it.
const keptInBrowser = (path) =>
  page.evaluate(
    (path) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("/store");
        open.onupgradeneeded = () => open.transaction.abort(); // no database: nothing was ever synced
        open.onerror = () => resolve(null);
        open.onsuccess = () => {
          const db = open.result;
          const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get(path);
          get.onsuccess = () => {
            db.close();
            resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
          };
          get.onerror = () => reject(get.error);
        };
      }),
    path,
  );

test("behind another tab the page is silent, runs no frame and has saved its store; in front again it plays on", async () => {
  await page.goto(`${url}?trace=page`);
  await firstFrame(page);
  await trace.loaded("main");
  await meterSound();
  await heard("the menu's music before the page is hidden");
  // A file put in the store's folder that no store write syncs: only the sync of hiding can
  // take it to IndexedDB.
  await page.waitForFunction(() => !(Module.pelitaStore && Module.pelitaStore.busy), null, poll);
  const probe = `written before hiding, ${Date.now()}`;
  const syncedBefore = await page.evaluate((text) => {
    FS.writeFile("/store/hidden-probe.txt", text);
    return Module.pelitaStore ? Module.pelitaStore.synced : 0;
  }, probe);
  await trace.pull();
  const from = trace.lines.length;

  const other = await context.newPage(); // a new tab, in front
  try {
    await page.waitForFunction(() => document.visibilityState === "hidden", null, poll);
    // Suspending takes a moment; what the callback was asked for until then does not count.
    await page.waitForFunction(() => Module.SDL2.audioContext.state !== "running", null, { ...poll, timeout: 2000 }).catch(() => {});
    await resetSound();
    await sleep(1500);
    const away = await sound();
    assert.equal(away.loud, 0, `sound while hidden: ${away.loud} of ${away.asked} calls not silent`);
    assert.equal(away.state, "suspended");
    assert.equal(await idle(), 1, "the loop is not asleep while hidden");
    const store = await page.evaluate(() => Module.pelitaStore);
    assert.ok(store && store.synced > syncedBefore, `the store was not synced on hiding: ${JSON.stringify(store)}`);
    await page.waitForFunction(() => !Module.pelitaStore.busy, null, poll);
    assert.equal(await keptInBrowser("/store/hidden-probe.txt"), probe, "the store's folder is not in IndexedDB");
    const hidden = await trace.waitFor("the game told the page is hidden", logLine("page: hidden"), from);
    const ran = trace.lines.slice(trace.lines.indexOf(hidden) + 1).filter((l) => l.frame !== hidden.frame);
    assert.deepEqual(ran, [], "frames ran while the page was hidden");

    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === "visible", null, poll);
    const shown = await trace.waitFor("the game told the page is shown", logLine("page: shown"), from);
    assert.equal(shown.frame, hidden.frame, "frames ran while the page was hidden");
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, poll);
    await resetSound();
    await heard("the music after the page is shown again");
    // Frames again: a tap opens the play panel, in a frame after the page came back.
    const tapped = trace.lines.length;
    await fingers.tap(scenes.at("main", "Menu/belajar/keBermain"));
    const panel = await trace.shown("Menu/bermain", tapped);
    assert.ok(panel.frame > shown.frame);
  } finally {
    await other.close();
  }
});

test("the game's notes reach the console as info, not as warnings", async () => {
  await trace.pull();
  const notes = [...new Set(trace.lines.filter((l) => l.event === "log" && l.level === "info").map((l) => l.line))];
  assert.ok(notes.length > 0, "no notes in the trace");
  for (const note of notes) {
    const seen = consoleLines.filter((m) => m.text === note);
    assert.ok(seen.length > 0, `not in the console: ${note}`);
    assert.deepEqual([...new Set(seen.map((m) => m.type))], ["info"], `console level of: ${note}`);
  }
});

test("left for another page and brought back from the back-forward cache, the page plays on", async () => {
  // The first tap asked for the full screen. A browser leaves it before it leaves the page (on
  // a phone the first back does only that); a page told of it once in the back-forward cache
  // would be dropped from there.
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  await page.waitForFunction(() => !document.fullscreenElement, null, poll);
  await page.evaluate(() => (window.pelitaStayed = true));
  await trace.pull();
  const from = trace.lines.length;
  await page.goto("about:blank");
  await page.goBack({ waitUntil: "commit" });
  await page.waitForFunction(() => document.visibilityState === "visible", null, poll);
  const stayed = await page.evaluate(() => window.pelitaStayed);
  assert.equal(stayed, true, `the page was loaded anew, not brought back from the cache (${notKept.join(", ") || "no reason given"})`);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, poll);
  await resetSound();
  await heard("the music after coming back from the cache");
  // The game still plays: the play panel's animals open the animal list.
  await trace.pull();
  const tapped = trace.lines.length;
  await fingers.tap(scenes.at("main", "Menu/bermain/Hewan"));
  await trace.loaded("bermain", tapped);
  // Held while away, not a frame run then.
  const hidden = await trace.waitFor("the game told the page left", logLine("page: hidden"), from);
  const shown = await trace.waitFor("the game told the page is back", logLine("page: shown"), from);
  assert.equal(shown.frame, hidden.frame);
});

// Outside the board, on the backdrop: nothing of the game is there to answer.
const besideTheBoard = { x: -60, y: 360 };
const wakers = [
  { name: "tap", act: () => fingers.tap(besideTheBoard) },
  {
    name: "click",
    act: () => {
      const at = fingers.toPage(besideTheBoard);
      return page.mouse.click(at.x, at.y);
    },
  },
  { name: "key", act: () => page.keyboard.press("a") },
];

for (const { name, act } of wakers) {
  test(`a ${name} brings back the sound each time something suspended it`, async () => {
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, null, poll);
    // The first time SDL's own listener would do it too; the later ones are all the page's.
    for (const time of [1, 2, 3]) {
      await page.evaluate(() => Module.SDL2.audioContext.suspend());
      assert.equal(await soundState(), "suspended");
      await act();
      await page
        .waitForFunction(() => Module.SDL2.audioContext.state === "running", null, { timeout: 5000 })
        .catch(() => assert.fail(`still suspended after the ${name} of time ${time}`));
    }
    await resetSound();
    await heard(`after the last ${name}`);
  });
}

test("a page opened behind another tab begins held, and plays once it is shown", async () => {
  const cdp = await tabs.browser.newBrowserCDPSession();
  const opened = context.waitForEvent("page");
  await cdp.send("Target.createTarget", { url: "about:blank", background: true });
  const behind = await opened;
  try {
    await behind.addInitScript(() => delete Navigator.prototype.serviceWorker);
    behind.on("pageerror", (e) => problems.push(`page error (behind): ${e.message}`));
    const behindTrace = new Trace(behind, problems);
    await behind.goto(`${url}?trace=page`);
    assert.equal(await behind.evaluate(() => document.visibilityState), "hidden");
    const held = await behindTrace.waitFor("the game begun hidden", logLine("page: hidden"));
    assert.equal(held.frame, 0);
    await sleep(1000);
    const before = await behind.evaluate(() => ({ drawn: Module.pelitaFirstFrameMs, sound: Boolean(Module.SDL2 && Module.SDL2.audio) }));
    assert.deepEqual(before, { drawn: undefined, sound: false }, "the game drew or opened its sound behind the tab");
    await behind.bringToFront();
    await firstFrame(behind);
    await behindTrace.loaded("splash");
    await behind.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "running", null, poll);
  } finally {
    await behind.close();
    await cdp.detach();
  }
});

test("nothing went wrong on the way", () => {
  assert.deepEqual(problems, []);
});
