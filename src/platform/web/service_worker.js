// The page's service worker: keeps this build's files in a cache named after the build, so the
// game starts with no network at all. A new build changes this file (its version and file list),
// so the browser installs it on the next start; it takes over at once and drops the old cache.
// Everything else (the leaderboard, links) goes to the network as usual.
const kVersion = '@VERSION@';
const kFiles = [@FILES@];
const kCache = 'quillmoor-' + kVersion;

self.addEventListener('install', (event) => {
  // "no-cache" revalidates against the HTTP cache: on a first visit the page has just fetched
  // these files, so this costs a few 304s rather than a second download.
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quillmoor-') && k !== kCache).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The cached name of a request of this page, or null: the page itself under any query string.
function cachedName(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (request.mode === 'navigate' && !kFiles.includes(name)) return 'index.html';
  return kFiles.includes(name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = cachedName(event.request);
  if (!name) return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(event.request)));
});
