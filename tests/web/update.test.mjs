// New versions of the page in Debian's Chromium, headless, on a phone-sized landscape screen
// with touch: the page remade from the same source is the same bytes and costs a returning
// player nothing; a first visit downloads each file once; a page remade from one changed scene
// downloads only that scene's package and is played within two reloads; a new version that
// arrives on a board waits for the home menu and for the finger to lift; and the worker has a
// page of its own when there is neither network nor a copy of the game.
//
// The test remakes pages the way the build does after linking (cmake/web_pack_data.cmake and
// cmake/web_finish_page.cmake, from the build's linked game) and serves them itself with
// tools/web/serve.py, which records every answer's bytes: what was fetched is read there.
//   PELITA_WEB_BUILD=<web build folder> node --test update.test.mjs
// PELITA_WEB_BUILD defaults to build-web; PELITA_CHROMIUM names the browser (default: chromium
// on PATH).
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, relative } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { chromiumPath } from "./page.mjs";
import { sceneReader } from "./scenes.mjs";
import { Fingers, sleep } from "./touch.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, "..", "..");
const build = process.env.PELITA_WEB_BUILD || join(repo, "build-web");
const scenes = sceneReader(join(repo, "assets"));
const viewport = { width: 915, height: 412 };
const work = mkdtempSync(join(tmpdir(), "pelita-update-"));
const served = join(work, "served");
const record = join(work, "fetched.jsonl");

// The changed scene: a text of the home menu, as an author would change it.
const SCENE = "main";
const TEXT = "Ayo belajar!";

/// The assets with the home menu's title changed to `title` (none: as they are).
function assetsWith(title) {
  if (!title) return join(repo, "assets");
  const copy = join(work, `assets-${title.replace(/\W+/g, "-")}`);
  if (!existsSync(copy)) {
    cpSync(join(repo, "assets"), copy, { recursive: true });
    const file = join(copy, "scenes", `${SCENE}.json`);
    const text = readFileSync(file, "utf8");
    assert.ok(text.includes(`"${TEXT}"`), `scenes/${SCENE}.json has no text "${TEXT}" to change`);
    writeFileSync(file, text.replace(`"${TEXT}"`, JSON.stringify(title)));
  }
  return copy;
}

let made = 0;
/// A page made as the build makes it after linking: the data packed, then the page finished.
function remake(assets) {
  const out = join(work, `page-${++made}`);
  const packages = join(work, `packages-${made}`);
  const cmake = (args) => execFileSync("cmake", args, { stdio: ["ignore", "ignore", "pipe"] });
  cmake([`-DASSETS=${assets}`, `-DOUT=${packages}`, "-P", join(repo, "cmake", "web_pack_data.cmake")]);
  cmake([
    `-DSOURCE=${repo}`,
    `-DASSETS=${assets}`,
    `-DLINKED=${join(build, "linked")}`,
    `-DPACKAGES=${packages}`,
    `-DPAGE=${out}`,
    "-P",
    join(repo, "cmake", "web_finish_page.cmake"),
  ]);
  return out;
}

/// Every file under `dir`, by its path there.
function filesOf(dir) {
  const out = new Map();
  const walk = (d) => {
    for (const e of readdirSync(d, { withFileTypes: true })) {
      if (e.isDirectory()) walk(join(d, e.name));
      else out.set(relative(dir, join(d, e.name)), readFileSync(join(d, e.name)));
    }
  };
  walk(dir);
  return out;
}

/// Puts `page` on the server in place of what it served.
function publish(page) {
  rmSync(served, { recursive: true, force: true });
  cpSync(page, served, { recursive: true });
  return readFileSync(join(served, "version.txt"), "utf8").trim();
}

/// What the server answered since the last call: one entry per answer.
function fetched() {
  if (!existsSync(record)) return [];
  const lines = readFileSync(record, "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l));
  writeFileSync(record, "");
  return lines;
}
const bytesOf = (answers) => answers.reduce((n, a) => n + a.bytes, 0);
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;

let server, url, browser, context, page, fingers;
const problems = []; // page errors and error lines of the game's log, all of them failures
const consoleLines = [];

async function serve() {
  server = spawn("python3", [join(repo, "tools", "web", "serve.py"), "--bind", "127.0.0.1", "--port", "0", "--quiet", "--dir", served, "--record", record], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  url = await new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/on this machine: (http:\S+)/);
      if (m) resolve(m[1].replace("localhost", "127.0.0.1"));
    });
    server.on("exit", () => reject(new Error("the server ended")));
  });
}

/// The trace of the document shown now (a restart begins a new one). Error lines of the game's
/// log go into `problems`.
async function traceLines() {
  const lines = (await page.evaluate(() => (window.Module && Module.pelitaTrace ? Module.pelitaTrace : []))).map((l) => JSON.parse(l));
  for (const l of lines) {
    const problem = l.event === "log" && l.level === "error" && `game log: ${l.line}`;
    if (problem && !problems.includes(problem)) problems.push(problem);
  }
  return lines;
}

/// Waits for a trace line of the document shown now, across restarts of the page.
async function waitForLine(what, match, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      const found = (await traceLines()).find(match);
      if (found) return found;
    } catch {
      // the page is restarting: ask the new one
    }
    if (Date.now() > end) throw new Error(`no trace line for: ${what}`);
    await sleep(100);
  }
}

/// The home menu's title in the data of the version the page runs now, once it is running.
async function runningTitle() {
  return page.evaluate(
    ([scene]) => {
      if (!(window.Module && Module.pelitaFirstFrameMs && window.FS)) return null;
      return JSON.parse(FS.readFile(`/assets/scenes/${scene}.json`, { encoding: "utf8" })).objects.find((o) => o.name === "Menu")
        .children.find((c) => c.name === "belajar")
        .children.find((c) => c.name === "judul").text.text;
    },
    [SCENE],
  );
}

/// Waits until the page plays the version with `title`, across restarts; false at the timeout.
async function playing(title, timeout) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    try {
      if ((await runningTitle()) === title) return true;
    } catch {
      // between two documents
    }
    await sleep(100);
  }
  return false;
}

async function open(address) {
  await page.goto(address);
  await page.waitForFunction(() => window.Module && Module.pelitaFirstFrameMs > 0, null, { timeout: 20000 });
}

async function workerSettled() {
  // The look for an update that the page makes as it opens, made here too so it has surely
  // been answered before anything is counted.
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
  });
  await sleep(500);
}

/// The store's last write has gone on to IndexedDB: the next page reads it.
const storeWritten = () => page.waitForFunction(() => Module.pelitaStore && !Module.pelitaStore.busy && Module.pelitaStore.synced > 0);
const storeInt = (key) => page.evaluate((k) => Module.ccall("pelita_web_store_int", "number", ["string"], [k]), key);

const pageWorkerVersion = () =>
  page.evaluate(
    () =>
      new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = (e) => resolve(e.data);
        navigator.serviceWorker.controller.postMessage({ pelita: "version" }, [channel.port2]);
      }),
  );

before(async () => {
  assert.ok(existsSync(join(build, "linked", "pelita.wasm")), `${build} has no linked game: build it first (scripts/web-build.sh)`);
  publish(join(build, "page"));
  await serve();
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  page = await context.newPage();
  page.on("pageerror", (e) => problems.push(`page error: ${e.message} at ${page.url()}: ${e.stack}`));
  page.on("console", (m) => consoleLines.push(m.text()));
  fingers = new Fingers(await context.newCDPSession(page), viewport);
});

after(async () => {
  await browser?.close();
  server?.kill();
  rmSync(work, { recursive: true, force: true });
});

test("the same source gives the same bytes: remade twice, and as the build made it", () => {
  const first = filesOf(remake(assetsWith(null)));
  const second = filesOf(remake(assetsWith(null)));
  const built = filesOf(join(build, "page"));
  for (const [name, other] of [
    ["a second remake", second],
    ["the build's page", built],
  ]) {
    assert.deepEqual([...other.keys()].sort(), [...first.keys()].sort(), `${name} has other files`);
    const differ = [...first].filter(([f, bytes]) => !bytes.equals(other.get(f))).map(([f]) => f);
    assert.deepEqual(differ, [], `${name} differs in these files`);
  }
  // The big files are named by their contents, and index.html names them.
  const html = first.get("index.html").toString();
  for (const f of [...first.keys()].filter((f) => /\.(js|wasm|data)$/.test(f) && f.startsWith("pelita"))) {
    assert.match(f, /^pelita(-media|-scenes)?\.[0-9a-f]{16}\.(js|wasm|data)$/);
  }
  assert.match(html, /<script src="pelita-media\.[0-9a-f]{16}\.js"><\/script>\s*<script src="pelita-scenes\.[0-9a-f]{16}\.js"><\/script>\s*<script async src="pelita\.[0-9a-f]{16}\.js">/);
});

let v1;
test("a first visit downloads each file once, compressed, and the game streams its WebAssembly", async (t) => {
  v1 = publish(remake(assetsWith(null)));
  fetched();
  const wasm = [];
  page.on("response", (r) => {
    if (r.url().endsWith(".wasm")) wasm.push(r);
  });
  await open(`${url}?trace=page`);
  // The first worker takes over this page once it holds every file.
  await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 60000 });
  const listed = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys()).find((k) => k.startsWith("pelita-")));
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  const answers = fetched();
  const twice = answers.filter((a, i) => a.status === 200 && answers.findIndex((b) => b.path === a.path && b.status === 200) !== i);
  assert.deepEqual(twice, [], "downloaded more than once");

  // As much as the page's files are on the wire, no more: each listed file once, compressed
  // where the build compressed it.
  let page1 = 0;
  for (const name of listed) {
    const file = join(served, name === "/" ? "index.html" : name.slice(1));
    page1 += statSync(existsSync(`${file}.gz`) ? `${file}.gz` : file).size;
  }
  const total = bytesOf(answers);
  t.diagnostic(`first visit: ${kb(total)} fetched, the page's files ${kb(page1)} as sent (${answers.length} answers)`);
  assert.ok(total <= page1 * 1.05 + 16 * 1024, `fetched ${kb(total)} for a page of ${kb(page1)}`);
  assert.ok(listed.some((p) => p.endsWith(".wasm")) && listed.includes("/"), `the cache holds ${listed}`);

  assert.equal(wasm.length, 1);
  const headers = await wasm[0].allHeaders();
  assert.equal(headers["content-type"], "application/wasm");
  assert.equal(headers["content-encoding"], "gzip");
  assert.match(headers["vary"], /Accept-Encoding/i);
  assert.deepEqual(
    consoleLines.filter((l) => /streaming compile failed|falling back to ArrayBuffer/.test(l)),
    [],
    "the WebAssembly was not compiled as it downloaded",
  );
});

test("a rebuild of the same source downloads nothing but the worker's script", async (t) => {
  assert.equal(publish(remake(assetsWith(null))), v1);
  fetched();
  for (let i = 0; i < 2; i++) {
    await open(`${url}?trace=page`);
    await workerSettled();
  }
  const answers = fetched();
  t.diagnostic(`unchanged rebuild: ${kb(bytesOf(answers))} fetched: ${answers.map((a) => a.path).join(" ")}`);
  assert.deepEqual([...new Set(answers.map((a) => a.path))], ["/sw.js"]);
  assert.equal(await pageWorkerVersion(), v1);
});

let v2;
test("a page remade from one changed scene downloads only that package, and plays within two reloads", async (t) => {
  const title = "Ayo belajar bersama!";
  v2 = publish(remake(assetsWith(title)));
  assert.notEqual(v2, v1);
  fetched();
  let reloads = 0;
  let seen = false;
  while (!seen && reloads < 2) {
    await page.reload();
    reloads++;
    seen = await playing(title, 20000);
  }
  assert.ok(seen, `still the old version after ${reloads} reloads`);
  t.diagnostic(`the changed scene played after ${reloads} reload(s)`);
  const answers = fetched();
  const paths = [...new Set(answers.filter((a) => a.status === 200).map((a) => a.path))].sort();
  t.diagnostic(`one-scene rebuild: ${kb(bytesOf(answers))} fetched: ${paths.join(" ")}`);
  for (const p of paths) assert.match(p, /^\/(sw\.js|index\.html|pelita-scenes\.[0-9a-f]{16}\.(js|data))?$/, `fetched ${p}`);
  assert.ok(paths.some((p) => /pelita-scenes\.[0-9a-f]{16}\.data$/.test(p)));
  // The game was told, for the parents' corner.
  await waitForLine("the new version noted", (l) => l.event === "store_written" && l.key === "versi_baru" && l.value === 2);
  assert.equal(await storeInt("versi"), parseInt(v2.slice(0, 7), 16));
  await storeWritten();
});

test("a new version that arrives on a board waits for the home menu and a lifted finger", async () => {
  const title = "Ayo belajar sekarang!";
  await open(`${url}?scene=hewan1&trace=page`);
  await waitForLine("the board", (l) => l.event === "load_done" && l.scene === "hewan1");
  const v3 = publish(remake(assetsWith(title)));
  // The page is shown again (the child came back to it): it looks for a new version, which is
  // fetched and takes over the worker, and the game is told one waits.
  await page.evaluate(() => {
    window.sameDocument = true;
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await waitForLine("a new version waits", (l) => l.event === "store_written" && l.key === "versi_baru" && l.value === 1, 30000);
  assert.equal(await pageWorkerVersion(), v3);

  const stays = async (where) => {
    await sleep(2000);
    assert.equal(await page.evaluate(() => window.sameDocument), true, `the page restarted ${where}`);
    assert.equal(await runningTitle(), "Ayo belajar bersama!", `the new version plays ${where}`);
  };
  // Played on: an animal dragged onto its shadow.
  const p = scenes.params("hewan1", "animal-board");
  await fingers.drag([{ from: { x: p.bearAt[0], y: p.bearAt[1] }, to: { x: p.bearSlot[0], y: p.bearSlot[1] } }]);
  await waitForLine("the bear placed", (l) => l.event === "shown" && l.object === "Board/partikel1");
  await stays("on the board");
  await fingers.tap(scenes.at("hewan1", "Kembali"));
  await waitForLine("the animal list", (l) => l.event === "load_done" && l.scene === "bermain");
  await stays("on the animal list");

  // Home while a mouse button is held down on the grass: the menu comes, the restart waits
  // for the button to come up.
  const grass = fingers.toPage({ x: 640, y: 560 });
  await page.mouse.move(grass.x, grass.y);
  await page.mouse.down();
  await fingers.tap(scenes.at("bermain", "Kembali"));
  await waitForLine("the home menu", (l) => l.event === "load_done" && l.scene === "main");
  await stays("while a button is held");
  await page.mouse.up();
  assert.ok(await playing(title, 20000), "the new version did not start on the home menu");
  assert.notEqual(await page.evaluate(() => window.sameDocument), true);

  // The parents' corner says so.
  await open(`${url}?scene=orangtua&trace=page`);
  const note = await waitForLine("the version note", (l) => l.event === "text" && l.object === "versi");
  assert.equal(note.text, `Versi baru sudah dipasang (${v3.slice(0, 7)}).`);
});

test("with no network and no copy of the page, the worker shows its own page", async () => {
  await page.evaluate(async () => Promise.all((await caches.keys()).map((k) => caches.delete(k))));
  await context.setOffline(true);
  try {
    const response = await page.goto(`${url}?trace=page`);
    assert.ok(response.fromServiceWorker());
    assert.equal(response.status(), 503);
    assert.match(await page.textContent("body"), /Pelita perlu internet untuk dibuka pertama kali\./);
    assert.equal(await page.evaluate(() => document.documentElement.lang), "id");
  } finally {
    await context.setOffline(false);
  }
});

test("the manifest names the app and shows two wide screenshots of the sizes it declares", async () => {
  const cdp = await context.newCDPSession(page);
  await open(`${url}?trace=page`);
  const { errors, data } = await cdp.send("Page.getAppManifest");
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.ok(manifest.id, "no id");
  assert.equal(manifest.screenshots.length, 2);
  for (const shot of manifest.screenshots) {
    assert.equal(shot.form_factor, "wide");
    const png = readFileSync(join(served, shot.src));
    // A PNG's size: width and height in its header, big-endian, from byte 16.
    const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
    assert.equal(shot.sizes, size, shot.src);
    assert.equal(shot.type, "image/png");
    const [w, h] = size.split("x").map(Number);
    assert.ok(w > h, `${shot.src} is not wide`);
  }
});

test("nothing went wrong on the way", () => {
  assert.deepEqual(problems, []);
});
