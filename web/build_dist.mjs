// Lays out web/dist from the web build (scripts/web runs it): the game's three files under
// names that carry a hash of their contents (so a server may let browsers keep them for a
// year), the page and the service worker told each file's name, size and hash, the manifest
// and icons, and a Brotli and a gzip copy beside every file that compresses, for a server that
// sends them as they are (scripts/serve).
//
//   node web/build_dist.mjs BUILD_APPS_DIR ICONS_DIR DIST_DIR

import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [apps, icons, dist] = process.argv.slice(2);
if (!dist) {
  console.error('usage: node web/build_dist.mjs BUILD_APPS_DIR ICONS_DIR DIST_DIR');
  process.exit(2);
}
const web = path.dirname(new URL(import.meta.url).pathname);
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// What each kind of file is served as; the service worker keeps a file only with one of these.
const TYPES = {
  '.html': ['text/html'],
  '.js': ['text/javascript', 'application/javascript', 'application/x-javascript'],
  '.wasm': ['application/wasm'],
  '.data': ['application/octet-stream'],
  '.webmanifest': ['application/manifest+json', 'application/json'],
  '.png': ['image/png'],
};

rmSync(dist, { recursive: true, force: true });
mkdirSync(path.join(dist, 'icons'), { recursive: true });

const page = {};
const kept = [];
const remember = (url, bytes) => kept.push({ url, size: bytes.length, sha256: sha256(bytes), types: TYPES[path.extname(url)] });
for (const ext of ['js', 'wasm', 'data']) {
  const bytes = readFileSync(path.join(apps, `busline.${ext}`));
  const hash = sha256(bytes);
  const url = `busline.${hash.slice(0, 12)}.${ext}`;
  writeFileSync(path.join(dist, url), bytes);
  page[ext] = { url, size: bytes.length, sha256: hash };
  remember(url, bytes);
}
copyFileSync(path.join(web, 'manifest.webmanifest'), path.join(dist, 'manifest.webmanifest'));
remember('manifest.webmanifest', readFileSync(path.join(dist, 'manifest.webmanifest')));
for (const name of ['busline-192.png', 'busline-512.png', 'busline-maskable-512.png']) {
  copyFileSync(path.join(icons, name), path.join(dist, 'icons', name));
  remember(`icons/${name}`, readFileSync(path.join(icons, name)));
}

// The version names the offline cache: a hash of everything the page is made of.
const indexSource = readFileSync(path.join(web, 'index.html'), 'utf8');
const workerSource = readFileSync(path.join(web, 'sw.js'), 'utf8');
const version = sha256([indexSource, workerSource, ...kept.map((f) => `${f.url} ${f.size}`)].join('\n')).slice(0, 12);
const fill = (source, files) => source.replaceAll('@BUSLINE_VERSION@', version).replace('@BUSLINE_FILES@', JSON.stringify(files));

const index = Buffer.from(fill(indexSource, page));
writeFileSync(path.join(dist, 'index.html'), index);
remember('index.html', index);
writeFileSync(path.join(dist, 'sw.js'), fill(workerSource, kept));

// Pictures are compressed already; the rest shrinks by half or more.
let packed = 0;
for (const url of [...kept.map((f) => f.url), 'sw.js']) {
  if (url.endsWith('.png')) continue;
  const file = path.join(dist, url);
  const bytes = readFileSync(file);
  const br = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  const gz = gzipSync(bytes, { level: 9 });
  if (br.length < bytes.length) writeFileSync(file + '.br', br);
  if (gz.length < bytes.length) writeFileSync(file + '.gz', gz);
  if (page[path.extname(url).slice(1)]?.url === url || url === 'index.html') packed += br.length;
}
console.log(`web: version ${version}; the first download is ${(packed / 1024).toFixed(0)} KB with Brotli`);
