// Figures for the browser build, printed, not tested: download size, time to the first frame
// from a cold and from a warm cache, peak memory of the page's process, and CPU use while the
// game sits idle. In headless Chromium on this machine, the page served from localhost.
//
//   cd tests/web && npm run bench [-- --page ../../build-web/page --runs 5]
//
// Compare with the desktop's figures: xvfb-run -a ./build/player_bench
import { spawn } from "node:child_process";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";

import { sleep } from "./touch.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, "..", "..");
const { values: opts } = parseArgs({
  options: {
    page: { type: "string", default: join(repo, "build-web", "page") },
    runs: { type: "string", default: "5" },
    idle: { type: "string", default: "5" },
  },
});
const runs = Number(opts.runs);
const viewport = { width: 915, height: 412 };
const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"];

const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function files(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => (e.isDirectory() ? files(join(dir, e.name)) : [join(dir, e.name)]));
}

// The game, its loader and the data packages with their loaders, each named by its contents
// (cmake/web_finish_page.cmake): pelita.<hash>.wasm, pelita.<hash>.js, pelita-media.<hash>.data,
// pelita-media.<hash>.js, pelita-scenes.<hash>.data, pelita-scenes.<hash>.js.
const bigFile = /^pelita(-media|-scenes)?\.[0-9a-f]{16}\.(wasm|js|data)$/;
// Not downloaded as files of their own: the compressed copies (x.gz, sent as x) and the
// screenshots for the install dialog, which the service worker does not keep.
const notKept = /(\.gz|^screenshot-[^/]*\.png)$/;

function sizes() {
  console.log("download (raw / gzip -9):");
  let raw = 0;
  let packed = 0;
  for (const f of files(opts.page).sort()) {
    const name = relative(opts.page, f);
    if (notKept.test(name)) continue;
    const bytes = readFileSync(f);
    // The build's own compressed copy where it made one (gzip -9 -n, what serve.py sends).
    const copy = statSync(`${f}.gz`, { throwIfNoEntry: false });
    const gz = copy ? copy.size : gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    if (bigFile.test(name)) console.log(`  ${name.padEnd(36)} ${kb(bytes.length).padStart(10)} ${kb(gz).padStart(10)}`);
  }
  console.log(`  ${"every file the worker keeps".padEnd(36)} ${kb(raw).padStart(10)} ${kb(packed).padStart(10)}`);
}

async function serve() {
  const server = spawn("python3", [join(repo, "tools", "web", "serve.py"), "--bind", "127.0.0.1", "--port", "0", "--quiet", "--dir", opts.page], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/on this machine: (http:\S+)/);
      if (m) resolve(m[1].replace("localhost", "127.0.0.1"));
    });
    server.on("exit", () => reject(new Error("the server ended")));
  });
  return { url, stop: () => server.kill() };
}

const firstFrame = (page) => page.waitForFunction(() => window.Module && Module.pelitaFirstFrameMs > 0).then(() => page.evaluate(() => Module.pelitaFirstFrameMs));

/// Chromium's processes by kind, with their CPU seconds so far.
async function processes(browser) {
  const cdp = await browser.newBrowserCDPSession();
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  await cdp.detach();
  return processInfo;
}

function peakRssKb(pid) {
  const m = readFileSync(`/proc/${pid}/status`, "utf8").match(/VmHWM:\s+(\d+) kB/);
  return m ? Number(m[1]) : 0;
}

async function timings(url) {
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, chromiumSandbox: process.getuid() !== 0, args });
  const cold = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.goto(url);
    cold.push(await firstFrame(page));
    await context.close();
  }
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(url);
  await firstFrame(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller);
  const warm = [];
  for (let i = 0; i < runs; i++) {
    await page.reload();
    warm.push(await firstFrame(page));
  }
  console.log(`first frame, from navigation start (median of ${runs}):`);
  console.log(`  cold cache (network):          ${median(cold).toFixed(0)} ms   (${cold.map((t) => t.toFixed(0)).join(", ")})`);
  console.log(`  warm cache (service worker):   ${median(warm).toFixed(0)} ms   (${warm.map((t) => t.toFixed(0)).join(", ")})`);
  await browser.close();
}

async function memoryAndIdle(url, sound) {
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, chromiumSandbox: process.getuid() !== 0, args });
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  if (!sound) {
    // SDL's dummy sound driver: what the page costs without a sound device being fed.
    await page.route(/\/index\.html$|\/(\?.*)?$/, async (route) => {
      const response = await route.fetch();
      const body = (await response.text()).replace("var Module = {", "var Module = { preRun: [() => { ENV.SDL_AUDIODRIVER = 'dummy'; }],");
      await route.fulfill({ response, body });
    });
  }
  // The first animal board: the same board the desktop benchmark draws.
  await page.goto(`${url}?scene=hewan1`);
  await firstFrame(page);
  await page.waitForFunction(() => Module.ccall("pelita_web_idle", "number", [], []) === 1, null, { timeout: 20000 });
  const heap = await page.evaluate(() => ({ wasm: Module.HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
  const before = await processes(browser);
  const t0 = Date.now();
  await sleep(Number(opts.idle) * 1000);
  const after = await processes(browser);
  const seconds = (Date.now() - t0) / 1000;
  const stillIdle = await page.evaluate(() => Module.ccall("pelita_web_idle", "number", [], []));
  const renderers = after.filter((p) => p.type === "renderer");
  const pagePid = renderers.map((p) => p.id).sort((a, b) => peakRssKb(b) - peakRssKb(a))[0];
  console.log(`the first animal board up and idle, ${sound ? "sound open (silent)" : "no sound device"}:`);
  console.log(`  page's process peak RSS:       ${(peakRssKb(pagePid) / 1024).toFixed(0)} MiB`);
  for (const p of after.filter((q) => q.type !== "renderer"))
    console.log(`  ${(p.type + " process peak RSS:").padEnd(30)} ${(peakRssKb(p.id) / 1024).toFixed(0)} MiB`);
  console.log(`  game's WebAssembly memory:     ${(heap.wasm / 1048576).toFixed(0)} MiB`);
  if (heap.js) console.log(`  JavaScript heap in use:        ${(heap.js / 1048576).toFixed(1)} MiB`);
  console.log(`  idle CPU over ${seconds.toFixed(1)} s, game loop asleep: ${stillIdle ? "yes" : "NO"}`);
  let all = 0;
  for (const p of after) {
    const was = before.find((q) => q.id === p.id);
    const used = p.cpuTime - (was ? was.cpuTime : 0);
    all += used;
    if (p.id === pagePid) console.log(`  page's process:                ${((100 * used) / seconds).toFixed(2)} % of a core`);
  }
  console.log(`  all of Chromium:               ${((100 * all) / seconds).toFixed(2)} % of a core`);
  await browser.close();
}

/// The same measure for a page with nothing on it: what Chromium's page process costs anyway.
async function blankPagePeak() {
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, chromiumSandbox: process.getuid() !== 0, args });
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto("data:text/html,<title>blank</title><canvas></canvas>");
  await sleep(1000);
  const before = await processes(browser);
  const t0 = Date.now();
  await sleep(Number(opts.idle) * 1000);
  const after = await processes(browser);
  const seconds = (Date.now() - t0) / 1000;
  const renderers = after.filter((p) => p.type === "renderer");
  const pagePid = renderers.map((p) => p.id).sort((a, b) => peakRssKb(b) - peakRssKb(a))[0];
  const used = (p) => p.cpuTime - (before.find((q) => q.id === p.id)?.cpuTime ?? 0);
  const pageCpu = used(after.find((p) => p.id === pagePid));
  const allCpu = after.reduce((sum, p) => sum + used(p), 0);
  console.log(`a blank page, for comparison: page's process peak RSS ${(peakRssKb(pagePid) / 1024).toFixed(0)} MiB;`);
  console.log(`  idle CPU over ${seconds.toFixed(1)} s: page's process ${((100 * pageCpu) / seconds).toFixed(2)} %, all of Chromium ${((100 * allCpu) / seconds).toFixed(2)} % of a core`);
  await browser.close();
}

if (!statSync(join(opts.page, "index.html"), { throwIfNoEntry: false })) {
  console.error(`bench: no page in ${opts.page}; build it first: scripts/web-build.sh`);
  process.exit(1);
}
sizes();
const server = await serve();
try {
  await timings(server.url);
  await memoryAndIdle(server.url, true);
  await memoryAndIdle(server.url, false);
  await blankPagePeak();
} finally {
  server.stop();
}
