// The browser build played end to end in Debian's Chromium, headless, on a phone-sized
// landscape screen with touch: from the splash into the first animal board, the three animals
// dragged onto their shadows (two of them by two fingers at once) until the board finishes,
// then the quiz answered; the score kept in the browser across a reload; and the game opened
// again with the network off, from the service worker, and its cache replaced by a new version.
//
// Run by scripts/web-test.sh, which builds the page and serves a copy of it:
//   PELITA_WEB_URL=http://127.0.0.1:8000/ PELITA_WEB_DIR=<served folder> node --test
// PELITA_CHROMIUM names the browser (default: chromium on PATH); PELITA_WEB_OUT the folder for
// the screenshots (default: build-web/test).
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { Trace, firstFrame, launchChromium, out, repo, served, url, viewport } from "./page.mjs";
import { sceneReader } from "./scenes.mjs";
import { Fingers, sleep } from "./touch.mjs";

const scenes = sceneReader(join(repo, "assets"));

let browser, context, page, fingers, trace;
const problems = []; // page errors and error lines of the game's log, all of them failures

async function open(options = {}) {
  trace.reset();
  const response = await (options.reload ? page.reload() : page.goto(`${url}?trace=page`));
  await firstFrame(page);
  return response;
}

const storeInt = (key) => page.evaluate((k) => Module.ccall("pelita_web_store_int", "number", ["string"], [k]), key);

before(async () => {
  mkdirSync(out, { recursive: true });
  browser = await launchChromium();
  // The phone's screen is a sharp one.
  context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  page = await context.newPage();
  trace = new Trace(page, problems);
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  fingers = new Fingers(await context.newCDPSession(page), viewport);
});

after(async () => {
  await browser?.close();
});

const soundState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));

test("the splash leads to the main menu, and taps lead on to the first animal board", async () => {
  await open();
  await trace.loaded("splash");
  await trace.loaded("main");
  // The sound device is open since the first frame. A phone keeps it silent until the first
  // touch; headless Chromium lets it play at once whatever it is told, so the test puts it
  // where a phone would have it, and the first touch must start it.
  assert.equal(await soundState(), "running");
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  assert.equal(await soundState(), "suspended");
  let from = trace.lines.length;
  await fingers.tap(scenes.at("main", "Menu/belajar/keBermain"));
  await trace.shown("Menu/bermain", from);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, { timeout: 5000 });
  from = trace.lines.length;
  await fingers.tap(scenes.at("main", "Menu/bermain/Hewan"));
  await trace.loaded("bermain", from);
  from = trace.lines.length;
  await fingers.tap(scenes.at("bermain", "Pilih/game1/Main"));
  await trace.loaded("hewan1", from);
});

test("the animals go onto their shadows by touch, two fingers at once, and the board finishes", async () => {
  const p = scenes.params("hewan1", "animal-board");
  const point = ([x, y]) => ({ x, y });
  const from = trace.lines.length;
  await fingers.drag([{ from: point(p.bearAt), to: point(p.bearSlot) }]);
  await trace.shown("Board/partikel1", from);
  const both = trace.lines.length;
  await fingers.drag([
    { from: point(p.rabbitAt), to: point(p.rabbitSlot) },
    { from: point(p.komodoAt), to: point(p.komodoSlot) },
  ]);
  const rabbit = await trace.shown("Board/partikel2", both);
  const komodo = await trace.shown("Board/partikel3", both);
  // Both fingers were lifted together: both animals land in the same frame.
  assert.equal(rabbit.frame, komodo.frame, "the two fingers' animals landed in different frames");
  const finished = await trace.shown("Board/feed_benar", from);
  const chime = await trace.waitFor("the chime", (l) => l.event === "played" && l.object === "Board/endSound" && l.clip === "ting", from);
  assert.equal(chime.frame, finished.frame);
  // The fanfare waits until the last animal's name has been said.
  const fanfare = await trace.waitFor("the fanfare", (l) => l.event === "played" && l.clip === "fanfare", from);
  const named = trace.lines.filter((l) => l.event === "played" && /^Board\/partikel[123]$/.test(l.object));
  assert.ok(named.length === 3 && named.every((l) => l.frame < fanfare.frame), "the fanfare came before the names");
  await sleep(500); // the praise and the sparkles on screen
  const shot = await page.screenshot({ path: join(out, "board-finished.png") });
  // A blank or one-colour page packs into a few kilobytes; the finished board does not.
  assert.ok(shot.length > 50_000, `the screenshot is suspiciously small (${shot.length} bytes)`);
});

test("the quiz answered right five times keeps 50 in the store", async () => {
  let from = trace.lines.length;
  await fingers.tap(scenes.at("hewan1", "Kembali"));
  await trace.loaded("bermain", from);
  from = trace.lines.length;
  await fingers.tap(scenes.at("bermain", "Tombol/hal8"));
  await trace.shown("Pilih/game8", from);
  from = trace.lines.length;
  await fingers.tap(scenes.at("bermain", "Pilih/game8/Kuis"));
  await trace.loaded("kuis", from);
  // The game deals the questions and the cards' places anew each time: the test follows it,
  // answering each question once its cards open (after it has been said), at the place the
  // deal put the right card.
  const questions = scenes.uses("kuis", "quiz-question");
  assert.ok(questions.length > 0);
  const answered = new Set();
  const card = /^Kuis\/(soal\d+)\/pilihan\d$/;
  for (let i = 0; i < questions.length; i++) {
    const opened = await trace.waitFor(
      `the cards of question ${i + 1} open`,
      (l) => l.event === "interactable" && l.interactable === true && card.test(l.object) && !answered.has(card.exec(l.object)[1]),
      from,
    );
    const name = card.exec(opened.object)[1];
    answered.add(name);
    const q = questions.find((u) => u.params.name === name);
    const right = `Kuis/${name}/pilihan${[1, 2, 3].find((n) => q.params[`right${n}`] === true)}`;
    const dealt = trace.lines.filter((l) => l.event === "position" && l.object === right).pop();
    const at = dealt ? { x: dealt.position[0], y: dealt.position[1] } : scenes.at("kuis", right);
    from = trace.lines.length;
    await fingers.tap(at);
    await trace.waitFor(`answer ${i + 1} counted`, (l) => l.event === "store_written" && l.key === "skor" && l.value === 10 * (i + 1), from);
  }
  await trace.shown("Kuis/selesai");
  const full = 10 * questions.length;
  await trace.waitFor(`the score shows ${full}`, (l) => l.event === "text" && l.object === "Skor/nilai" && l.text === String(full));
  assert.equal(await storeInt("skor"), full);
  // Every write goes on to IndexedDB; the last one must have landed before the page goes.
  await page.waitForFunction(() => Module.pelitaStore && !Module.pelitaStore.busy && Module.pelitaStore.synced > 0);
  await page.screenshot({ path: join(out, "quiz-finished.png") });
});

test("the stored score survives a reload", async () => {
  await open({ reload: true });
  await trace.loaded("splash");
  assert.equal(await storeInt("skor"), 10 * scenes.uses("kuis", "quiz-question").length);
});

test("with the network off the page comes from the service worker and plays", async () => {
  // The worker that installed on the first visit controls the page from the reload on.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller);
  await context.setOffline(true);
  try {
    const response = await open({ reload: true });
    assert.ok(response.fromServiceWorker(), "the page did not come from the service worker");
    await trace.loaded("splash");
    await trace.loaded("main");
    assert.equal(await storeInt("skor"), 10 * scenes.uses("kuis", "quiz-question").length);
    await page.screenshot({ path: join(out, "offline-main.png") });
  } finally {
    await context.setOffline(false);
  }
});

test("a new version replaces the cache", async () => {
  assert.ok(served, "PELITA_WEB_DIR must name the folder being served (a copy: this test changes it)");
  const cacheNames = () => page.evaluate(() => caches.keys());
  const version = readFileSync(join(served, "version.txt"), "utf8").trim();
  assert.deepEqual(await cacheNames(), [`pelita-${version}`]);
  // A rebuilt page: another version in the worker, as the build would write it.
  const worker = join(served, "sw.js");
  const next = `${version}-next`;
  writeFileSync(worker, readFileSync(worker, "utf8").replace(`"pelita-${version}"`, `"pelita-${next}"`));
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  const end = Date.now() + 20000;
  while (JSON.stringify(await cacheNames()) !== JSON.stringify([`pelita-${next}`])) {
    if (Date.now() > end) assert.fail(`caches after the update: ${JSON.stringify(await cacheNames())}`);
    await sleep(100);
  }
  await open({ reload: true });
  await trace.loaded("splash");
});

test("the memory game deals its cards from a picture folder the index lists, and a card turns over", async () => {
  // A package cannot look into a folder: the deal comes from assets/index.txt in the page's data.
  trace.reset();
  await page.goto(`${url}?scene=pasangan&trace=page`);
  await trace.loaded("pasangan");
  const grid = scenes.object("pasangan", "Grid").grid;
  const cards = [];
  for (let i = 0; ; ++i) {
    await trace.pull();
    if (!trace.lines.some((l) => l.event === "picture" && l.object === `Grid/${i}`)) break;
    cards.push(i);
  }
  assert.ok(cards.length >= 4 && cards.length % 2 === 0, `dealt ${cards.length} cards`);
  // The first card's middle: the grid is centred on its object, filled row by row.
  const { x, y } = scenes.at("pasangan", "Grid");
  const rows = Math.ceil(cards.length / grid.columns);
  const first = {
    x: x - (grid.columns * grid.cell[0] + (grid.columns - 1) * grid.spacing[0]) / 2 + grid.cell[0] / 2,
    y: y - (rows * grid.cell[1] + (rows - 1) * grid.spacing[1]) / 2 + grid.cell[1] / 2,
  };
  const from = trace.lines.length;
  await fingers.tap(first);
  const face = await trace.waitFor("the first card turned over", (l) => l.event === "picture" && l.object === "Grid/0", from);
  assert.notEqual(face.picture, "card-back");
  await sleep(300);
  await page.screenshot({ path: join(out, "pairs-first-card.png") });
});

test("nothing went wrong on the way", () => {
  assert.deepEqual(problems, []);
});
