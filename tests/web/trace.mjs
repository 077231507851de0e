// The game's trace as a browser test reads it, in every engine.

import { sleep } from "./touch.mjs";

/// The trace of the page loaded now, read as it grows through `page.evaluate` (a Playwright
/// page, or an engine session with the same call). Error lines of the game's log go into
/// `problems`.
export class Trace {
  constructor(page, problems) {
    this.page = page;
    this.problems = problems;
    this.lines = [];
  }
  reset() {
    this.lines = [];
  }
  async pull() {
    const fresh = await this.page.evaluate((n) => (window.Module && Module.pelitaTrace ? Module.pelitaTrace.slice(n) : []), this.lines.length);
    for (const text of fresh) {
      const line = JSON.parse(text);
      if (line.event === "log" && line.level === "error") this.problems.push(`game log: ${line.line}`);
      this.lines.push(line);
    }
  }
  /// The first line from `from` on that matches; waits for it.
  async waitFor(what, match, from = 0, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
      await this.pull();
      const found = this.lines.slice(from).find(match);
      if (found) return found;
      if (Date.now() > end) throw new Error(`no trace line for: ${what} (last lines: ${JSON.stringify(this.lines.slice(-5))})`);
      await sleep(50);
    }
  }
  loaded(scene, from) {
    return this.waitFor(`scene ${scene} loaded`, (l) => l.event === "load_done" && l.scene === scene, from);
  }
  shown(object, from) {
    return this.waitFor(`${object} shown`, (l) => l.event === "shown" && l.object === object, from);
  }
}
