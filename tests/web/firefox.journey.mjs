// The browser build's main path in Firefox (journey.mjs), driven by puppeteer-core over
// WebDriver BiDi, with touch: the page as a phone held sideways at a pixel ratio of 2. Firefox
// runs in a window (under xvfb-run): headless, it has no WebGL on a machine without a GPU.
//
//   cd tests/web && PELITA_WEB_URL=http://127.0.0.1:8000/ npm run test:firefox
// PELITA_FIREFOX names the browser (default: firefox-esr, else firefox, on PATH).
import puppeteer from "puppeteer-core";

import { findProgram, journey, needDisplay, phone } from "./journey.mjs";
import { sleep } from "./touch.mjs";

journey({
  name: "firefox",
  async launch() {
    const executablePath = findProgram("Firefox", "PELITA_FIREFOX", ["firefox-esr", "firefox"], "apt-get install firefox-esr");
    needDisplay("Firefox");
    // Firefox needs no flags as root, and none that turn its sandbox off are given.
    const browser = await puppeteer.launch({
      browser: "firefox",
      executablePath,
      headless: false,
      defaultViewport: { ...phone, deviceScaleFactor: 2, hasTouch: true },
    });
    const page = await browser.newPage();
    const problems = [];
    page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
    page.on("console", (m) => m.type() === "error" && problems.push(`console: ${m.text()}`));
    return {
      name: "firefox",
      input: "touch",
      // With no sound device (a machine without one, as CI's), Firefox's audio context stays
      // suspended whatever starts it, even the page itself.
      soundStarts: false,
      open: (address) => page.goto(address),
      reload: () => page.reload(),
      evaluate: (fn, ...args) => page.evaluate(fn, ...args),
      tap: ({ x, y }) => page.touchscreen.tap(x, y),
      async drag(points) {
        const finger = await page.touchscreen.touchStart(points[0].x, points[0].y);
        for (const { x, y } of points.slice(1)) {
          await sleep(20);
          await finger.move(x, y);
        }
        await sleep(20);
        await finger.end();
      },
      screenshot: async () => Buffer.from(await page.screenshot()),
      problems: () => problems,
      close: () => browser.close(),
    };
  },
});
