// The page on screens of every kind, in Debian's Chromium, headless, looked at pixel by pixel:
//   - it draws what the desktop draws for the same scene at the same size (the desktop's own
//     headless screenshot, build/pelita, is the reference);
//   - a phone held upright asks for the full screen and a sideways lock at the first tap, and
//     where it gets no lock shows the turn picture alone: no board in a strip, no taps taken;
//   - a browser without WebGL draws the game at full size through the 2D canvas, and a tap
//     lands where the picture shows it.
//
// Run by scripts/web-test.sh, which builds the page and serves a copy of it:
//   PELITA_WEB_URL=http://127.0.0.1:8000/ node --test display.test.mjs
// PELITA_DESKTOP names the desktop program (default: build/pelita, which CI builds first);
// PELITA_CHROMIUM the browser; PELITA_WEB_OUT the folder for the pictures (build-web/test).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, copyFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, test } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { chromiumPath } from "./page.mjs";
import { sceneReader } from "./scenes.mjs";
import { BOARD, Fingers, sleep } from "./touch.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, "..", "..");
const url = process.env.PELITA_WEB_URL || "http://127.0.0.1:8000/";
const out = process.env.PELITA_WEB_OUT || join(repo, "build-web", "test");
const desktop = process.env.PELITA_DESKTOP || join(repo, "build", "pelita");
const scenes = sceneReader(join(repo, "assets"));
mkdirSync(out, { recursive: true });

// How close the page must come to the desktop: the mean difference of a colour channel, out of
// 255, and the share of pixels where some channel is off by more than `tolerance`. Both draw
// the same rasters at the same places; what is left is how WebGL and SDL's software renderer
// blend, a level here and there. Measured here: a mean of 0.012 (WebGL, 1830x824) and 0.017
// (the 2D canvas, 915x412), no pixel off by more than 32. A board drawn a few pixels out of
// place, or not at all, is far past both limits.
const SAME = { mean: 1.0, tolerance: 32, share: 0.005 };

const browsers = [];
after(async () => {
  for (const b of browsers) await b.close();
});

/// A browser (extra flags: `args`) and one page in it with touch, `viewport` CSS pixels at
/// pixel ratio 2, the page's errors gathered in `problems`.
async function phone(viewport, { args = [], init } = {}) {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync", ...args],
  });
  browsers.push(browser);
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  if (init) await page.addInitScript(init);
  const fingers = new Fingers(await context.newCDPSession(page), viewport);
  return { browser, page, fingers, problems };
}

/// Opens the page at `query` and waits for the game's first picture.
async function openGame(page, query) {
  await page.goto(`${url}?trace=page&${query}`);
  await page.waitForFunction(() => window.Module && Module.pelitaFirstFrameMs > 0, null, { timeout: 20000 });
}

const traceLines = (page) => page.evaluate(() => Module.pelitaTrace.map((l) => JSON.parse(l)));
const gameErrors = async (page) => (await traceLines(page)).filter((l) => l.event === "log" && l.level === "error").map((l) => l.line);

/// Waits until the loop sleeps with nothing left to draw, and stays asleep for a while.
async function settled(page) {
  await page.waitForFunction(() => Module.ccall("pelita_web_idle", "number", [], []) === 1, null, { timeout: 30000 });
  await sleep(300);
  await page.waitForFunction(() => Module.ccall("pelita_web_idle", "number", [], []) === 1, null, { timeout: 30000 });
}

/// Waits until the board has rested: 11 s after its first picture (every looping decoration
/// rests after 10 s without a touch), and the loop asleep.
async function pastTheRest(page) {
  const since = await page.evaluate(() => performance.now() - Module.pelitaFirstFrameMs);
  await sleep(Math.max(0, 11000 - since));
  await settled(page);
}

/// The desktop's headless screenshot of `scene` after `frames` frames at `width`x`height`.
function desktopShot(name, { scene, frames, width, height, assets }) {
  assert.ok(existsSync(desktop), `no desktop program at ${desktop} (build it first: scripts/build.sh)`);
  const file = join(out, `${name}-desktop.png`);
  const args = ["--headless", "--scene", scene, "--frames", String(frames), "--seed", "1", "--screenshot", file, "--size", `${width}x${height}`];
  if (assets) args.push("--assets", assets);
  execFileSync(desktop, args, { env: { ...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" }, stdio: "pipe" });
  return readFileSync(file);
}

/// How two PNGs of the same size differ, decoded by the browser: the mean absolute
/// difference per channel (out of 255) and the share of pixels with a channel off by more
/// than `tolerance`, over the whole picture or the boxes given (x, y, w, h in pixels).
async function difference(page, a, b, { tolerance = SAME.tolerance, boxes } = {}) {
  return page.evaluate(
    async ({ a, b, tolerance, boxes }) => {
      const pixels = async (base64) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const [pa, pb] = [await pixels(a), await pixels(b)];
      if (pa.width !== pb.width || pa.height !== pb.height)
        return { size: `${pa.width}x${pa.height} against ${pb.width}x${pb.height}` };
      const areas = boxes || [{ x: 0, y: 0, w: pa.width, h: pa.height }];
      let sum = 0, off = 0, count = 0;
      for (const { x, y, w, h } of areas)
        for (let j = y; j < y + h; j++)
          for (let i = x; i < x + w; i++) {
            const k = (j * pa.width + i) * 4;
            let worst = 0;
            for (let c = 0; c < 3; c++) {
              const d = Math.abs(pa.data[k + c] - pb.data[k + c]);
              sum += d;
              worst = Math.max(worst, d);
            }
            if (worst > tolerance) off++;
            count++;
          }
      return { mean: sum / (count * 3), share: off / count, pixels: count };
    },
    { a: a.toString("base64"), b: b.toString("base64"), tolerance, boxes },
  );
}

const report = (what, d) => console.log(`${what}: mean difference ${d.mean.toFixed(3)} per channel, ${(100 * d.share).toFixed(3)} % of ${d.pixels} pixels off by more than ${SAME.tolerance}`);

test("the page draws what the desktop draws for the same scene at the same size", async () => {
  // A phone held sideways: 915x412 CSS pixels, 1830x824 on the canvas. The animal board once
  // its opening hint has gone (after 4 s) and its loop sleeps; the desktop at 11 s, past the
  // moment (10 s without a touch) when every looping decoration rests, as the page's do.
  const viewport = { width: 915, height: 412 };
  const { page, problems } = await phone(viewport);
  await openGame(page, "scene=hewan1&seed=1");
  assert.equal(await page.evaluate(() => Module.pelitaDisplay.drawing), "webgl");
  await pastTheRest(page);
  const shot = await page.locator("#canvas").screenshot({ path: join(out, "still-page.png") });
  const reference = desktopShot("still", { scene: "hewan1", frames: 660, width: 1830, height: 824 });
  const d = await difference(page, shot, reference);
  assert.ok(!d.size, `the pictures differ in size: ${d.size}`);
  report("page against desktop, hewan1 at 1830x824", d);
  assert.ok(d.mean < SAME.mean, `mean difference ${d.mean} per channel (at most ${SAME.mean})`);
  assert.ok(d.share < SAME.share, `${(100 * d.share).toFixed(2)} % of the pixels are off (at most ${100 * SAME.share} %)`);
  assert.deepEqual(await gameErrors(page), []);
  assert.deepEqual(problems, []);
});

test("a phone held upright asks for the full screen sideways, and without the lock shows only the turn picture", async () => {
  const viewport = { width: 412, height: 915 };
  // What the page asks of the browser, counted where the browser would hear it.
  const { page, fingers, problems } = await phone(viewport, {
    init: () => {
      window.__asked = { fullscreen: 0, lock: [] };
      const request = Element.prototype.requestFullscreen;
      Element.prototype.requestFullscreen = function (...args) {
        window.__asked.fullscreen++;
        return request.apply(this, args);
      };
      if (screen.orientation && screen.orientation.lock) {
        const lock = screen.orientation.lock.bind(screen.orientation);
        screen.orientation.lock = (how) => {
          window.__asked.lock.push(how);
          return lock(how);
        };
      }
    },
  });
  await openGame(page, "scene=hewan1&seed=1");
  assert.deepEqual(await page.evaluate(() => Module.pelitaDisplay.facts), ["touch"]);
  await settled(page);
  // The first tap, on the middle of the screen.
  await fingers.send("touchStart", [{ x: BOARD.width / 2, y: BOARD.height / 2 }]);
  await fingers.send("touchEnd", []);
  // Both answers are in once the lock has been answered (it is asked after the full screen).
  await page.waitForFunction(() => !["not asked", "asked"].includes(Module.pelitaDisplay.lock), null, { timeout: 5000 });
  const asked = await page.evaluate(() => ({ ...window.__asked, display: Module.pelitaDisplay }));
  console.log(`asked for the full screen: ${asked.display.fullscreen}; for the sideways lock: ${asked.display.lock}`);
  assert.equal(asked.fullscreen, 1, "the full screen was not asked for");
  assert.deepEqual(asked.lock, ["landscape"], "the sideways lock was not asked for");
  await sleep(300);
  const upright = await page.evaluate(() => innerHeight > innerWidth);
  if (!upright) {
    // The browser turned the page: it plays sideways (not headless Chromium's way).
    return;
  }
  await settled(page);
  assert.equal(await page.evaluate(() => Module.ccall("pelita_web_waits_for_turn", "number", [], [])), 1);
  // Pixels: the page against the backdrop drawn alone by the desktop at the same size. Where the
  // board's strip would be (the middle of the screen, 412 x 232 CSS pixels) there is only the
  // backdrop, beside the turn picture in the middle; the turn picture itself is there.
  const shot = await page.locator("#canvas").screenshot({ path: join(out, "upright-page.png") });
  const assets = mkdtempSync(join(tmpdir(), "pelita-backdrop-"));
  try {
    mkdirSync(join(assets, "scenes"));
    mkdirSync(join(assets, "pictures", "backgrounds"), { recursive: true });
    const backdrop = JSON.parse(readFileSync(join(repo, "assets", "scenes", "hewan1.json"), "utf8")).backdrop;
    copyFileSync(join(repo, "assets", backdrop), join(assets, backdrop));
    writeFileSync(join(assets, "scenes", "backdrop.json"), JSON.stringify({ backdrop, objects: [] }));
    const w = 2 * viewport.width, h = 2 * viewport.height;
    const reference = desktopShot("backdrop-upright", { scene: "backdrop", frames: 2, width: w, height: h, assets });
    const strip = { y: Math.round((h - (w * BOARD.height) / BOARD.width) / 2), h: Math.round((w * BOARD.height) / BOARD.width) };
    const side = Math.round(w / 2); // the turn picture: half the width, in the middle
    const turn = { x: Math.round((w - side) / 2), y: Math.round((h - side) / 2), w: side, h: side };
    const besideTurn = [
      { x: 0, y: strip.y, w: turn.x - 2, h: strip.h },
      { x: turn.x + turn.w + 2, y: strip.y, w: w - turn.x - turn.w - 2, h: strip.h },
    ];
    const board = await difference(page, shot, reference, { boxes: besideTurn });
    report("upright page against the backdrop alone, beside the turn picture", board);
    assert.ok(board.share < SAME.share, `the board is drawn in the strip: ${(100 * board.share).toFixed(2)} % of its pixels are not the backdrop`);
    const picture = await difference(page, shot, reference, { boxes: [turn] });
    assert.ok(picture.share > 0.05, `no turn picture in the middle (${(100 * picture.share).toFixed(2)} % of its box differs from the backdrop)`);
  } finally {
    rmSync(assets, { recursive: true, force: true });
  }
  // Taps do nothing: the home button's place in the strip and an animal's.
  const before = (await traceLines(page)).length;
  for (const at of [scenes.at("hewan1", "Kembali"), scenes.at("hewan1", "Board/beruang")]) {
    await fingers.tap(at);
    await sleep(200);
  }
  await sleep(500);
  const reached = (await traceLines(page)).slice(before).filter((l) => l.event !== "log");
  assert.deepEqual(reached, [], "a tap reached the board while it waits for the turn");
  assert.deepEqual(await gameErrors(page), []);
  assert.deepEqual(problems, []);
});

test("without WebGL the game draws at full size through the 2D canvas and a tap lands", async () => {
  const viewport = { width: 915, height: 412 };
  const { page, fingers, problems } = await phone(viewport, { args: ["--disable-webgl", "--disable-3d-apis"] });
  await openGame(page, "scene=hewan1&seed=1");
  assert.equal(await page.evaluate(() => document.createElement("canvas").getContext("webgl")), null, "the browser still has WebGL");
  assert.equal(await page.evaluate(() => Module.pelitaDisplay.drawing), "2d");
  await pastTheRest(page);
  // The canvas holds one pixel per CSS pixel, stretched over the screen: compared at that size.
  const shot = await page.locator("#canvas").screenshot({ path: join(out, "no-webgl-page.png"), scale: "css" });
  const reference = desktopShot("no-webgl", { scene: "hewan1", frames: 660, width: viewport.width, height: viewport.height });
  const d = await difference(page, shot, reference);
  assert.ok(!d.size, `the pictures differ in size: ${d.size}`);
  report("page without WebGL against desktop, hewan1 at 915x412", d);
  assert.ok(d.mean < SAME.mean && d.share < SAME.share, `not the desktop's picture: mean ${d.mean}, ${(100 * d.share).toFixed(2)} % off`);
  // The home button where it is drawn, near the screen's top-left corner.
  const before = (await traceLines(page)).length;
  await fingers.tap(scenes.at("hewan1", "Kembali"));
  await page.waitForFunction((n) => Module.pelitaTrace.slice(n).some((l) => l.includes('"load_requested"') && l.includes('"bermain"')), before, { timeout: 5000 });
  assert.deepEqual(await gameErrors(page), []);
  assert.deepEqual(problems, []);
});

test("on a phone the parents' corner offers the browser's install, and once installed offers it no more", async () => {
  const viewport = { width: 915, height: 412 };
  const { page, fingers, problems } = await phone(viewport);
  await openGame(page, "scene=orangtua");
  await page.waitForFunction(() => Module.pelitaTrace.some((l) => l.includes('"load_done"') && l.includes('"orangtua"')), null, { timeout: 20000 });
  await settled(page);
  const shown = (object) => page.evaluate((o) => {
    let on = null;
    for (const l of Module.pelitaTrace.map((t) => JSON.parse(t))) if (l.object === o && (l.event === "shown" || l.event === "hidden")) on = l.event === "shown";
    return on;
  }, object);
  assert.equal(await shown("caraPasang"), true, "the line on adding the game to the home screen is not shown");
  assert.notEqual(await shown("layar"), true, "the computer's F11 line shows on a phone");
  // The browser's offer, as Chromium makes it once the page may be installed.
  await page.evaluate(() => {
    window.__prompted = 0;
    const offer = new Event("beforeinstallprompt", { cancelable: true });
    offer.prompt = () => {
      window.__prompted++;
      return Promise.resolve();
    };
    offer.userChoice = Promise.resolve({ outcome: "accepted", platform: "web" });
    window.dispatchEvent(offer);
  });
  await page.waitForFunction(() => Module.pelitaTrace.some((l) => l.includes('"shown"') && l.includes('"object":"pasang"')), null, { timeout: 5000 });
  assert.equal(await shown("caraPasang"), false);
  await sleep(300);
  await page.screenshot({ path: join(out, "corner-install.png") });
  await fingers.tap(scenes.at("orangtua", "pasang"));
  await page.waitForFunction(() => window.__prompted === 1, null, { timeout: 5000 });
  // Accepted: the game runs from the home screen now, and the corner offers nothing more.
  await page.waitForFunction(() => Module.pelitaDisplay.facts.includes("installed"), null, { timeout: 5000 });
  await page.waitForFunction(() => Module.pelitaTrace.some((l) => l.includes('"hidden"') && l.includes('"object":"pasang"')), null, { timeout: 5000 });
  assert.equal(await shown("caraPasang"), false);
  assert.deepEqual(await gameErrors(page), []);
  assert.deepEqual(problems, []);
});

test("a browser that can draw neither way says so in Indonesian and starts no game", async () => {
  const viewport = { width: 915, height: 412 };
  // No context of any kind, as a browser without canvases would answer.
  const { page, problems } = await phone(viewport, { init: () => (HTMLCanvasElement.prototype.getContext = () => null) });
  await page.goto(`${url}?trace=page`);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 20000 });
  await sleep(1000);
  const seen = await page.evaluate(() => ({
    drawing: Module.pelitaDisplay.drawing,
    note: document.getElementById("note").innerText,
    noteShown: getComputedStyle(document.getElementById("note")).display !== "none",
    canvasShown: getComputedStyle(document.getElementById("canvas")).display !== "none",
    started: Module.pelitaFirstFrameMs > 0 || Module.pelitaTrace.length > 0,
  }));
  assert.equal(seen.drawing, "none");
  assert.match(seen.note, /^Maaf, peramban ini tidak bisa menampilkan Pelita\.\n+Coba buka Pelita dengan peramban lain/);
  assert.ok(seen.noteShown && !seen.canvasShown, "the message is not alone on the page");
  assert.equal(seen.started, false, "the game started all the same");
  await page.screenshot({ path: join(out, "cannot-show.png") });
  assert.deepEqual(problems, []);
});
