// The page's service worker: it keeps the game's files so that the game starts with no network.
// The first visit fills a cache named after the build's version. A new build comes with a new
// worker, which the browser fetches in the background; it fills its own cache and takes over at
// the next start (it does not push the running game aside), and then deletes the older caches.
'use strict';

const VERSION = '@BUSLINE_VERSION@';
const CACHE = `busline-${VERSION}`;
const FILES = [
  './', 'index.html', 'busline.js', 'busline.wasm', 'busline.data', 'manifest.webmanifest',
  'icons/busline-192.png', 'icons/busline-512.png', 'icons/busline-maskable-512.png',
];

self.addEventListener('install', (event) => {
  // Straight from the server, not from the browser's HTTP cache, so a version is whole.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('busline-') && name !== CACHE) await caches.delete(name);
    }
    // The first visit's page is played offline too, without a reload.
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const kept = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    return kept || fetch(request);
  })());
});
