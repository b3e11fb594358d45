// The page's service worker: it keeps the game's files so that the game starts with no network.
// It is registered once the page has drawn the game, and fills a cache named after the build's
// version from what the page has just fetched (the browser's own cache holds the hashed files
// for a year, so nothing is downloaded twice). A response is kept only when it is this site's
// own answer, not redirected, status 200, of the file's type and of the size and hash the build
// wrote down: a captive portal's page never passes for the game. The page itself is asked of the
// network first, so a reload takes a new version at once; a new worker takes over as soon as
// no level is being driven (the page says when), and deletes the older caches.
// The server's answers vary with the encodings a request accepts; a kept file is the same file
// whatever the request said, so lookups ignore that.
'use strict';

const VERSION = '@BUSLINE_VERSION@';
const CACHE = `busline-${VERSION}`;
// Every file of this version: its name, size in bytes, SHA-256 and the Content-Types it may come as.
const FILES = @BUSLINE_FILES@;
// How long a start waits for the network before it plays from the cache.
const PAGE_WAIT = 4000;

const PAGE = FILES.find((file) => file.url === 'index.html');
const SCOPE = new URL('./', self.location).pathname;
const isPage = (url) => [SCOPE, SCOPE + 'index.html'].includes(new URL(url).pathname);
const fileAt = (url) => FILES.find((file) => new URL(file.url, self.location).href === url.split(/[?#]/)[0]);

const typeOf = (response) => (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();

async function acceptable(file, response) {
  if (!response || response.status !== 200 || response.redirected || response.type !== 'basic') return false;
  if (new URL(response.url).origin !== self.location.origin) return false;
  if (!file.types.includes(typeOf(response))) return false;
  try {
    const bytes = await response.clone().arrayBuffer();
    if (bytes.byteLength !== file.size) return false;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('') === file.sha256;
  } catch {
    return false;
  }
}

// Keeps `response` as `file` when it is the file; says so in the worker's log when not, unless
// `quiet` (a first try that may well miss).
async function keep(cache, file, response, quiet = false) {
  if (!(await acceptable(file, response))) {
    if (!quiet) console.log(`busline: ${file.url} was not kept offline (${response ? `status ${response.status}, ${typeOf(response)}` : 'no answer'})`);
    return false;
  }
  await cache.put(file.url, response.clone());
  return true;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const file of FILES) {
      if (await cache.match(file.url, { ignoreVary: true })) continue;
      // What the browser's cache holds first, however old: the page fetched it moments ago, and
      // the hash tells whether it is this version's. Else the network.
      if (await keep(cache, file, await fetch(file.url, { cache: 'force-cache' }).catch(() => null), true)) continue;
      if (!(await keep(cache, file, await fetch(file.url, { cache: 'no-cache' })))) throw new Error(`${file.url} could not be kept`);
    }
  })());
});

self.addEventListener('message', (event) => {
  // The page has no level being driven: the new version may take over.
  if (event.data === 'take') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('busline-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The network's page when it answers within PAGE_WAIT, else the kept one.
async function page(request) {
  const cache = await caches.open(CACHE);
  const fresh = fetch(request).then(async (response) => {
    if (response.status === 200 && !response.redirected) await keep(cache, PAGE, response, true);
    return response;
  });
  fresh.catch(() => {});
  const waited = new Promise((resolve) => setTimeout(resolve, PAGE_WAIT));
  const first = await Promise.race([fresh.catch(() => null), waited.then(() => null)]);
  // A redirect or anything but a page is the network's (a captive portal's), not the game.
  if (first && first.status === 200 && !first.redirected && PAGE.types.includes(typeOf(first))) return first;
  return (await cache.match(PAGE.url, { ignoreVary: true })) || fresh;
}

// A kept file, or the network's answer, kept when it is sound. The page's retry of a damaged file
// (its URL says "retry") goes past what was kept, and a sound answer replaces it.
async function file(entry, request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(entry.url, { ignoreVary: true });
  if (kept && !new URL(request.url).searchParams.has('retry')) return kept;
  try {
    const response = await fetch(request);
    await keep(cache, entry, response);
    return response;
  } catch (error) {
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate' && isPage(request.url)) return event.respondWith(page(request));
  const entry = fileAt(request.url);
  if (entry) event.respondWith(file(entry, request));
});
