// The page's service worker: it keeps every file the page loads in one cache named after the
// build's version (make_site.py writes the version and the list), so the game starts without a
// network once it was loaded. A new build is a new version: its worker fetches the new files,
// takes over, and drops the old cache, so the files of two builds never mix. The saves live in
// the page's own storage (IndexedDB) and are not touched here.
'use strict';

const kVersion = '@VERSION@';
const kCache = `sect-${kVersion}`;
const kFiles = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(kCache)
      // Past the browser's HTTP cache, which may still hold the last build's files.
      .then((cache) => cache.addAll(kFiles.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('sect-') && n !== kCache).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The build's own files come from its cache; anything else (and a file the cache lost) from the
// network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)),
  );
});

// The page asks which build it runs on (tests, and the page's own status).
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({ version: kVersion });
});
