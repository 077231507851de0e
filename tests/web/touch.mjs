// Fingers on the page through the browser's own touch input (CDP Input.dispatchTouchEvent),
// several at once, at logical board positions mapped to the page the way the game fits its
// 1280x720 board into the screen: as large as fits, centred.

export const BOARD = { width: 1280, height: 720 };

export function fitOf(viewport) {
  const scale = Math.min(viewport.width / BOARD.width, viewport.height / BOARD.height);
  return {
    scale,
    x: (viewport.width - BOARD.width * scale) / 2,
    y: (viewport.height - BOARD.height * scale) / 2,
  };
}

export class Fingers {
  constructor(cdp, viewport) {
    this.cdp = cdp;
    this.fit = fitOf(viewport);
  }

  toPage({ x, y }) {
    return { x: this.fit.x + x * this.fit.scale, y: this.fit.y + y * this.fit.scale };
  }

  async send(type, points) {
    const touchPoints = points.map((p, i) => ({ ...this.toPage(p), id: i + 1, radiusX: 4, radiusY: 4, force: 1 }));
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }

  /// One finger down and up on `at`.
  async tap(at) {
    await this.send("touchStart", [at]);
    await this.send("touchEnd", []);
  }

  /// Fingers down together on `paths[i].from`, moved together in `steps` moves to
  /// `paths[i].to`, lifted together. Each move is a frame apart or so, as a hand would.
  async drag(paths, steps = 12, pause = 20) {
    const at = (t) => paths.map(({ from, to }) => ({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }));
    await this.send("touchStart", at(0));
    for (let s = 1; s <= steps; s++) {
      await sleep(pause);
      await this.send("touchMove", at(s / steps));
    }
    await sleep(pause);
    await this.send("touchEnd", []);
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
