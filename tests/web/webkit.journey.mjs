// The browser build's main path in WebKit (journey.mjs): WebKitGTK's WebDriver drives its
// MiniBrowser in a window (under xvfb-run), through selenium-webdriver. MiniBrowser has no touch
// events, so taps and drags are made with the mouse (W3C pointer actions), and its pixel ratio
// is 1.
//
//   cd tests/web && PELITA_WEB_URL=http://127.0.0.1:8000/ npm run test:webkit
// PELITA_WEBKIT_DRIVER names the driver (default: WebKitWebDriver on PATH), PELITA_WEBKIT_BROWSER
// the browser it runs (default: the MiniBrowser of the installed WebKitGTK, asked of dpkg).
import { execFileSync, spawn } from "node:child_process";
import { accessSync, constants } from "node:fs";
import { createServer } from "node:net";
import { Builder } from "selenium-webdriver";

import { findProgram, journey, needDisplay, phone } from "./journey.mjs";

/// MiniBrowser is not on PATH: it lives in WebKitGTK's own library folder, which the package
/// database knows.
function miniBrowser() {
  const named = process.env.PELITA_WEBKIT_BROWSER;
  if (named) {
    try {
      accessSync(named, constants.X_OK);
      return named;
    } catch {
      throw new Error(`WebKit: PELITA_WEBKIT_BROWSER=${named} is not an executable file`);
    }
  }
  let listed = "";
  try {
    listed = execFileSync("dpkg-query", ["-S", "*/webkit2gtk-*/MiniBrowser"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  } catch {
    // no such package installed, or no dpkg
  }
  for (const line of listed.split("\n")) {
    const path = line.slice(line.indexOf(": ") + 2).trim();
    try {
      accessSync(path, constants.X_OK);
      return path;
    } catch {
      // listed but gone
    }
  }
  throw new Error("WebKit: no MiniBrowser found (apt-get install webkit2gtk-driver brings it), and PELITA_WEBKIT_BROWSER is not set");
}

const freePort = () =>
  new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

/// Starts the driver on a free local port and waits until it answers.
async function startDriver(program) {
  const port = await freePort();
  const child = spawn(program, [`--port=${port}`], { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  child.stdout.on("data", (d) => (log += d));
  child.stderr.on("data", (d) => (log += d));
  let exited = null;
  child.once("exit", (code, signal) => (exited = signal || code));
  const end = Date.now() + 10000;
  for (;;) {
    if (exited !== null) throw new Error(`WebKit: ${program} stopped (${exited}): ${log.trim()}`);
    try {
      if ((await fetch(`http://127.0.0.1:${port}/status`)).ok) return { port, child };
    } catch {
      // not listening yet
    }
    if (Date.now() > end) {
      child.kill();
      throw new Error(`WebKit: ${program} did not answer on port ${port} within 10 s: ${log.trim()}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

journey({
  name: "webkit",
  async launch() {
    const program = findProgram("WebKit", "PELITA_WEBKIT_DRIVER", ["WebKitWebDriver"], "apt-get install webkit2gtk-driver");
    const binary = miniBrowser();
    needDisplay("WebKit's MiniBrowser");
    const { port, child } = await startDriver(program);
    // WebKitGTK needs no flags as root, and none that turn its sandbox off are given.
    let driver;
    try {
      driver = await new Builder()
        .disableEnvironmentOverrides()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({ browserName: "MiniBrowser", "webkitgtk:browserOptions": { binary, args: ["--automation"] } })
        .build();
    } catch (e) {
      child.kill();
      throw new Error(`WebKit: no session with ${binary}: ${e.message}`, { cause: e });
    }

    // A function run in the page, awaited there; its errors come back as errors.
    async function evaluate(fn, ...args) {
      const result = await driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         const args = Array.prototype.slice.call(arguments, 0, -1);
         Promise.resolve()
           .then(() => (${fn}).apply(null, args))
           .then((value) => done({ value: value === undefined ? null : value }), (e) => done({ error: String((e && e.stack) || e) }));`,
        ...args,
      );
      if (result && "error" in result) throw new Error(`WebKit: in the page: ${result.error}`);
      return result.value;
    }

    // The WebDriver sees no page errors: each page keeps its own from its load on, and they
    // are gathered here before the next page replaces it.
    const earlier = [];
    const pageErrors = () => evaluate(() => window.pelitaTestErrors || []).catch((e) => [`the page's errors could not be read: ${e.message}`]);
    const leave = async () => earlier.push(...(await pageErrors()));
    const watchErrors = () =>
      evaluate(() => {
        const errors = (window.pelitaTestErrors = []);
        window.addEventListener("error", (e) => errors.push(`page error: ${e.message}`));
        window.addEventListener("unhandledrejection", (e) => errors.push(`page error: ${e.reason}`));
        const error = console.error.bind(console);
        console.error = (...a) => {
          errors.push(`console: ${a.join(" ")}`);
          error(...a);
        };
      });

    // The window is sized so that the page inside it, below MiniBrowser's toolbar, is the phone.
    const inner = () => evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));
    try {
      await driver.manage().window().setRect({ ...phone });
      await driver.get("about:blank");
      const first = await inner();
      await driver.manage().window().setRect({ width: 2 * phone.width - first.width, height: 2 * phone.height - first.height });
    } catch (e) {
      await driver.quit().catch(() => {});
      child.kill();
      throw e;
    }

    const point = ({ x, y }) => ({ x: Math.round(x), y: Math.round(y), duration: 0 });
    return {
      name: "webkit",
      input: "mouse",
      soundStarts: true,
      async open(address) {
        await leave();
        await driver.get(address);
        await watchErrors();
      },
      async reload() {
        await leave();
        await driver.navigate().refresh();
        await watchErrors();
      },
      evaluate,
      tap: (at) => driver.actions({ async: true }).move(point(at)).press().release().perform(),
      async drag(points) {
        let chain = driver.actions({ async: true }).move(point(points[0])).press();
        for (const at of points.slice(1)) chain = chain.move({ ...point(at), duration: 20 });
        await chain.release().perform();
      },
      screenshot: async () => Buffer.from(await driver.takeScreenshot(), "base64"),
      problems: async () => [...earlier, ...(await pageErrors())],
      async close() {
        try {
          await driver.quit();
        } finally {
          const gone = new Promise((r) => (child.exitCode !== null || child.signalCode !== null ? r() : child.once("exit", r)));
          child.kill();
          await gone;
        }
      },
    };
  },
});
