// What the Chromium tests share: where the page is served, Debian's Chromium started for a
// test, and the game's trace read from the page as it grows.
//
//   PELITA_WEB_URL   the page (default http://127.0.0.1:8000/)
//   PELITA_WEB_DIR   the folder being served
//   PELITA_WEB_OUT   the folder for the screenshots (default build-web/test)
//   PELITA_CHROMIUM  the browser (default: chromium on PATH)
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { sleep } from "./touch.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const repo = join(here, "..", "..");
export const url = process.env.PELITA_WEB_URL || "http://127.0.0.1:8000/";
export const served = process.env.PELITA_WEB_DIR;
export const out = process.env.PELITA_WEB_OUT || join(repo, "build-web", "test");
/// A phone held sideways (CSS pixels).
export const viewport = { width: 915, height: 412 };

/// Chromium's switches for a quiet test run: no GPU here, nothing fetched on the side.
const quiet = ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"];

export function chromiumPath() {
  if (process.env.PELITA_CHROMIUM) return process.env.PELITA_CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("no chromium on PATH (apt-get install chromium) and PELITA_CHROMIUM is not set");
  }
}

/// Chromium as Playwright starts it, headless. Its pages count as focused and in sight
/// whatever is in front of them.
export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // Playwright turns the sandbox off by itself when it must (as root); elsewhere it stays on.
    chromiumSandbox: process.getuid() !== 0,
    args: quiet,
  });
}

/// Chromium started by the test itself and reached over the DevTools protocol, for what a page
/// in front of another one cannot show: here a tab behind another tab is really hidden
/// (`document.visibilityState` is "hidden", its animation frames stop) and a page left behind
/// goes into the back-forward cache. (Playwright's own launch and contexts keep every page
/// focused and visible, and leave that cache off.) Sound plays without a first touch, as in
/// Playwright's; a test that needs a phone's start suspends it itself. Returns the browser's
/// default context and `close`, which ends the browser and removes its profile.
export async function launchChromiumWithTabs() {
  const profile = mkdtempSync(join(tmpdir(), "pelita-chromium-"));
  const args = [
    "--headless",
    ...quiet,
    "--remote-debugging-port=0",
    `--user-data-dir=${profile}`,
    "--autoplay-policy=no-user-gesture-required",
    "about:blank",
  ];
  if (process.getuid() === 0) args.unshift("--no-sandbox");
  const browserProcess = spawn(chromiumPath(), args, { stdio: ["ignore", "ignore", "pipe"] });
  const gone = () => rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  try {
    const endpoint = await new Promise((resolve, reject) => {
      let text = "";
      const timer = setTimeout(() => reject(new Error(`chromium did not open its DevTools port: ${text}`)), 20000);
      browserProcess.stderr.on("data", (d) => {
        text += d;
        const m = text.match(/DevTools listening on (ws:\S+)/);
        if (m) {
          clearTimeout(timer);
          resolve(m[1]);
        }
      });
      browserProcess.on("exit", (code) => reject(new Error(`chromium ended (${code}): ${text}`)));
    });
    browserProcess.stderr.resume();
    const browser = await chromium.connectOverCDP(endpoint, { noDefaults: true, isLocal: true });
    const close = async () => {
      if (browserProcess.exitCode === null) {
        const ended = new Promise((r) => browserProcess.once("exit", r));
        // Asked to close, the browser ends with all its processes; the profile is free then.
        const cdp = await browser.newBrowserCDPSession().catch(() => null);
        if (!cdp || !(await cdp.send("Browser.close").then(() => true, () => false))) browserProcess.kill();
        await ended;
      }
      await browser.close().catch(() => {});
      gone();
    };
    return { browser, context: browser.contexts()[0], close };
  } catch (e) {
    browserProcess.kill();
    gone();
    throw e;
  }
}

/// The game is up: its first picture is drawn.
export function firstFrame(page, timeout = 20000) {
  return page.waitForFunction(() => window.Module && Module.pelitaFirstFrameMs > 0, null, { timeout });
}

export { Trace } from "./trace.mjs";
