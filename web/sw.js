// The page's service worker: keeps every file of the game, so that the game opens and plays
// with no network after the first visit. The build fills in the version and the list of every
// file with the SHA-256 of its bytes (cmake/web_finish_page.cmake).
//
// Nothing is downloaded twice. A new version takes every file whose bytes it already has from
// the cache of the version before and fetches only the others; on the first visit the page
// itself is downloading the game as the worker installs, so the worker waits for those
// downloads to land in the browser's HTTP cache and takes them from there. A new version waits
// to take over until the page asks it to (web/update.js does once the page has loaded all its
// files), and the page restarts on it at a safe moment.
const CACHE = "pelita-@PELITA_PAGE_VERSION@";
const VERSION = CACHE.slice("pelita-".length);
const FILES = [@PELITA_PAGE_FILES@];
// The page shown when there is no network and nothing to show from the cache.
const OFFLINE_PAGE = @PELITA_OFFLINE_PAGE@;
// Kept with each cached file: the hash of its bytes, checked when they were stored.
const HASH = "X-Pelita-Sha256";
// The files the page loads as it starts, named by their contents.
const LOADED_BY_PAGE = /\.[0-9a-f]{16}\.(js|wasm|data)$/;
// How long a first install waits for the page's own downloads before fetching the files itself
// (a page that never finishes loading must not leave the game without an offline copy).
const FIRST_VISIT_WAIT_MS = 30000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

/// The file's bytes fetched with `init`, if they are this version's.
async function tryFetch(name, init, hash) {
  let response;
  try {
    response = await fetch(name, init);
  } catch {
    return null;
  }
  if (!response.ok) return null;
  const bytes = await response.arrayBuffer();
  if ((await sha256(bytes)) !== hash) return null;
  return { bytes, type: response.headers.get("Content-Type") || "application/octet-stream" };
}

async function download(name, hash, first) {
  if (first) {
    // What the page has downloaded already is in the HTTP cache; the game's own files arrive
    // there while the page starts.
    const end = Date.now() + (LOADED_BY_PAGE.test(name) ? FIRST_VISIT_WAIT_MS : 0);
    for (;;) {
      const cached = await tryFetch(name, { cache: "only-if-cached", mode: "same-origin" }, hash);
      if (cached) return cached;
      if (Date.now() >= end) break;
      await sleep(250);
    }
  }
  // Asked again of the server (an unchanged file costs a "not modified"), then past every
  // cache in case one in between kept older bytes.
  for (const cache of ["no-cache", "reload"]) {
    const fetched = await tryFetch(name, { cache }, hash);
    if (fetched) return fetched;
  }
  throw new Error(`pelita: ${name} is not this version's (${hash}) on the server`);
}

/// A cached copy of the file with these bytes, from this version's cache or an older one.
async function cachedCopy(name, hash) {
  for (const key of await caches.keys()) {
    if (!key.startsWith("pelita-")) continue;
    const hit = await caches.match(name, { cacheName: key });
    if (hit && hit.headers.get(HASH) === hash) return hit;
  }
  return null;
}

async function fill() {
  const cache = await caches.open(CACHE);
  const first = !self.registration.active;
  // Files with the same bytes are fetched once ("./" is index.html).
  const downloads = new Map();
  await Promise.all(
    FILES.map(async ([name, hash]) => {
      const copy = await cachedCopy(name, hash);
      if (copy) return cache.put(name, copy);
      if (!downloads.has(hash)) downloads.set(hash, download(name, hash, first));
      const { bytes, type } = await downloads.get(hash);
      return cache.put(name, new Response(bytes, { headers: { "Content-Type": type, [HASH]: hash } }));
    }),
  );
}

self.addEventListener("install", (event) => event.waitUntil(fill()));

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("pelita-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("message", (event) => {
  const asked = event.data && event.data.pelita;
  if (asked === "version" && event.ports[0]) event.ports[0].postMessage(VERSION);
  else if (asked === "take over") self.skipWaiting();
});

async function answer(request) {
  // The query only carries the game's options (?scene=...): the page is the same file.
  const hit = await caches.match(request, { ignoreSearch: true, cacheName: CACHE });
  if (hit) return hit;
  try {
    return await fetch(request);
  } catch (e) {
    if (request.mode !== "navigate") throw e;
    return new Response(OFFLINE_PAGE, { status: 503, headers: { "Content-Type": "text/html; charset=utf-8" } });
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
