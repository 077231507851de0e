// The page's service worker: keeps every file of the game, so that the game opens and plays
// with no network after the first visit. The build fills in the list and a version made from
// the files' contents; a new version fills a new cache and then drops the old ones.
const CACHE = "pelita-@PELITA_PAGE_VERSION@";
const FILES = [@PELITA_PAGE_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // Past the browser's HTTP cache: a new version must not be filled with old files.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("pelita-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  // The query only carries the game's options (?scene=...): the page is the same file.
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request)),
    ),
  );
});
