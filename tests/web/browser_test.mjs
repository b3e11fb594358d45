// Plays the web build in headless Chromium the way a player on a phone with a notch would, served
// by scripts/serve (whose compressed copies and cache headers it checks first): consent, the
// menu, a level started by touch, two fingers on the pedal and the steering at once, a thumb
// sliding between the pedals, every driving control inside the safe area, the back button and
// Escape as the back key (and the quit dialog's YES leaving the page), a phone and a tablet turned
// upright pausing the drive, a second visit that must not ask for consent again, the menu's links
// in a new tab, damaged copies of the store kept aside (the older sound one winning), storage
// refused, localStorage alone refused, IndexedDB answering late, a second tab, and a write that
// survives the browser killed. As an app: the first visit downloading each file once, the
// manifest and its icons, the screen held awake while driving and let go while paused, the level
// paused when the page is hidden, a first visit with the network failing and files arriving
// damaged, a damaged offline cache mended, a start with the server gone, and a new version taken
// on reload.
//
//   npm ci --prefix tests/web    (once: playwright-core, no browser download)
//   node tests/web/browser_test.mjs web/dist
//
// Exit status: 0 passed, 1 failed, 77 skipped (no Chromium or no playwright-core).
// Environment: CHROMIUM (the browser to run), BUSLINE_SCREENSHOT (where the driving screen's
// picture goes), BUSLINE_VERBOSE=1 (every console line of the page, not just its errors).

import { spawn } from 'node:child_process';
import { get as httpGet } from 'node:http';
import { brotliDecompressSync, gunzipSync, gzipSync, constants as zlibConstants, inflateSync } from 'node:zlib';
import { accessSync, constants as fsConstants, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

const SKIP = 77;
const DOWNLOAD_LIMIT = 2 * 1024 * 1024;
const DOWNLOAD_NOTE = 1.5 * 1024 * 1024;

// Software WebGL is slow and the game's clocks run on frames: waits are generous, and only
// ever bound a hang, never measure anything.
const LOAD_TIMEOUT = 120_000;
const SCENE_TIMEOUT = 120_000;
const WIDGET_TIMEOUT = 30_000;
const WHOLE_RUN_TIMEOUT = 15 * 60_000;

// The safe area of the phone the test plays on (CSS pixels), with its notch in landscape.
const NOTCH = { left: 47, top: 0, right: 47, bottom: 21 };
// The controls of the driving screen, for the safe area and the thumbs.
const DRIVING_CONTROLS = [
  'AcceleratorButton', 'BrakeButton', 'SteerLeftButton', 'SteerRightButton', 'PauseButton', 'CameraButton1',
  'CameraButton2', 'MapButton', 'EngineButton', 'GearButton', 'HornButtonSteer',
  'HornButtonButtons', 'HornButtonTilt', 'SteerModeButton',
];

// The game's store page, which the menu's Rate us button opens.
const STORE_PAGE = 'https://play.google.com/store/apps/details?id=com.buslinegames.busline';

// Every widget the test may look for, so that a failure can say what the screen offered.
const KNOWN_WIDGETS = [
  'AcceptButton', 'PlayButton', 'StoreButton', 'LevelButton1', 'LevelNextButton', 'LevelBackButton',
  'GarageChooseButton', 'OKButton', 'EngineOKButton', 'AcceleratorButton', 'BrakeButton',
  'SteerLeftButton', 'SteerRightButton', 'PauseButton', 'ResumeButton', 'WarningOKButton', 'RateUsButton',
  'MoreGamesButton',
];

const log = (line) => console.log(line);
let passed = 0;

class Failure extends Error {}
function fail(message) {
  throw new Failure(message);
}
function step(message) {
  passed += 1;
  log(`ok ${passed} - ${message}`);
}

function skip(reason) {
  log(`skipped: ${reason}`);
  process.exit(SKIP);
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    if (!dir) continue;
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, fsConstants.X_OK);
        if (statSync(candidate).isFile()) return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

function findChromium() {
  const chosen = process.env.CHROMIUM;
  if (chosen) {
    const found = chosen.includes('/') ? chosen : findOnPath([chosen]);
    try {
      accessSync(found, fsConstants.X_OK);
      return found;
    } catch {
      skip(`CHROMIUM=${chosen} is not an executable`);
    }
  }
  return findOnPath(['chromium', 'chromium-browser']);
}

// The game's own server (scripts/serve) on the dist folder, on loopback only, at `port` (0: a
// free one). Every request it answers is written down, for counting what a visit downloads.
async function serve(root, port = 0) {
  const child = spawn(path.join(here, '..', '..', 'scripts', 'serve'), ['--port', String(port), '--address', '127.0.0.1', root], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const server = { child, port: 0, hits: [], listening: true };
  child.stderr.on('data', (data) => {
    for (const line of String(data).split('\n')) {
      const m = /"(GET|HEAD) ([^ ]+) HTTP\/[\d.]+" (\d+)/.exec(line);
      if (m) server.hits.push({ path: m[2], status: Number(m[3]) });
      else if (line.trim()) log(`scripts/serve: ${line}`);
    }
  });
  child.on('exit', () => (server.listening = false));
  server.port = await new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (data) => {
      said += data;
      const m = / on port (\d+) /.exec(said);
      if (m) resolve(Number(m[1]));
    });
    child.once('exit', (code) => reject(new Failure(`scripts/serve ended (status ${code}) before it served: ${said}`)));
  });
  return server;
}

// The game's files in the dist folder, by kind: their hashed names as the page names them.
function distFiles(root) {
  const names = readdirSync(root);
  const one = (ext) => {
    const found = names.filter((n) => new RegExp(`^busline\\.[0-9a-f]{12}\\.${ext}$`).test(n));
    if (found.length !== 1) fail(`${root} holds ${found.length} busline.*.${ext} files, not one`);
    return found[0];
  };
  return { js: one('js'), wasm: one('wasm'), data: one('data') };
}

// What scripts/serve answers: the Brotli copy where the browser takes it (gzip otherwise), the
// game's code as application/wasm, the hashed files kept a year, the page and its worker
// revalidated; and 304 for a file the browser holds already.
async function checkServer(root, origin) {
  const files = distFiles(root);
  const cases = [
    { url: files.wasm, encoding: 'br, gzip', coding: 'br', type: 'application/wasm', cache: /max-age=31536000/ },
    { url: files.js, encoding: 'gzip', coding: 'gzip', type: 'text/javascript', cache: /max-age=31536000/ },
    { url: files.data, encoding: '', coding: null, type: 'application/octet-stream', cache: /max-age=31536000/ },
    { url: 'index.html', encoding: 'gzip, deflate, br', coding: 'br', type: 'text/html', cache: /^no-cache$/ },
    { url: 'sw.js', encoding: 'br', coding: 'br', type: 'text/javascript', cache: /^no-cache$/ },
    { url: 'manifest.webmanifest', encoding: 'br;q=0, gzip', coding: 'gzip', type: 'application/manifest+json', cache: /^no-cache$/ },
  ];
  for (const c of cases) {
    const headers = c.encoding ? { 'Accept-Encoding': c.encoding } : {};
    const answer = await rawGet(`${origin}/${c.url}`, headers);
    const got = { status: answer.status, coding: answer.headers['content-encoding'] ?? null,
                  type: (answer.headers['content-type'] || '').split(';')[0], cache: answer.headers['cache-control'] || '' };
    if (got.status !== 200 || got.coding !== c.coding || got.type !== c.type || !c.cache.test(got.cache))
      fail(`scripts/serve answered ${c.url} (Accept-Encoding "${c.encoding}") with ${JSON.stringify(got)}`);
    const plain = readFileSync(path.join(root, c.url));
    const body = c.coding === 'br' ? brotliDecompressSync(answer.body) : c.coding === 'gzip' ? gunzipSync(answer.body) : answer.body;
    if (!body.equals(plain)) fail(`scripts/serve sent ${c.url} (${c.coding ?? 'plain'}) that does not unpack to the file`);
    const again = await rawGet(`${origin}/${c.url}`, { ...headers, 'If-None-Match': answer.headers.etag });
    if (again.status !== 304) fail(`scripts/serve answered ${c.url} held already with ${again.status}, not 304`);
  }
  const outside = await rawGet(`${origin}/../../README.md`);
  if (outside.status !== 404) fail(`scripts/serve answered a path out of its folder with ${outside.status}`);
  step('scripts/serve sends Brotli or gzip as asked, application/wasm, a year for hashed names, revalidation for the page and its worker, and 304 for what is held');
}

// One GET as it goes over the wire, nothing decoded.
function rawGet(url, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = httpGet(url, { headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    });
    request.on('error', reject);
  });
}

async function checkDownloadSize(root) {
  let total = 0;
  const parts = [];
  const files = distFiles(root);
  for (const name of ['index.html', files.js, files.wasm, files.data]) {
    let body;
    try {
      body = await readFile(path.join(root, name));
    } catch {
      fail(`${name} is missing from ${root}`);
    }
    const gz = gzipSync(body, { level: zlibConstants.Z_BEST_COMPRESSION }).length;
    total += gz;
    parts.push(`${name} ${(gz / 1024).toFixed(1)}`);
  }
  const kb = (total / 1024).toFixed(1);
  if (total > DOWNLOAD_LIMIT) {
    fail(`first download is ${kb} KB gzipped (${parts.join(', ')}), above the ${DOWNLOAD_LIMIT / 1024} KB limit`);
  }
  step(`first download ${kb} KB gzipped (${parts.join(', ')} KB)`);
  if (total > DOWNLOAD_NOTE) log(`note: the first download is above ${DOWNLOAD_NOTE / 1024} KB`);
}

// Decodes an 8-bit, non-interlaced PNG (what Chromium writes) far enough to count its colours:
// a picture of one flat colour means nothing was drawn.
function countColours(png, limit) {
  if (png.length < 8 || png.readUInt32BE(0) !== 0x89504e47) fail('the screenshot is not a PNG');
  let offset = 8;
  let width = 0;
  let height = 0;
  let depth = 0;
  let colourType = 0;
  let interlace = 0;
  const idat = [];
  while (offset + 8 <= png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const data = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      colourType = data[9];
      interlace = data[12];
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colourType];
  if (depth !== 8 || !channels || interlace !== 0) return null;
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  let prev = Buffer.alloc(stride);
  const colours = new Set();
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width && colours.size < limit; x += 3) {
      colours.add(line.readUIntBE(x * channels, Math.min(channels, 3)));
    }
    prev = line;
  }
  return { width, height, colours: colours.size };
}

async function main() {
  const distArg = process.argv[2];
  if (!distArg) {
    log('usage: node tests/web/browser_test.mjs DIST_FOLDER');
    process.exit(2);
  }
  const root = path.resolve(distArg);
  try {
    if (!statSync(path.join(root, 'index.html')).isFile()) throw new Error();
  } catch {
    fail(`${root} has no index.html: build the web version first (scripts/web)`);
  }

  const executablePath = findChromium();
  if (!executablePath) skip('no Chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
  let chromium;
  try {
    ({ chromium } = await import('playwright-core'));
  } catch {
    skip(`playwright-core is not installed (run: npm ci --prefix ${path.relative(process.cwd(), here) || '.'})`);
  }

  await checkDownloadSize(root);

  let server = await serve(root);
  const origin = `http://127.0.0.1:${server.port}`;
  await checkServer(root, origin);
  // From here on the server counts what the browser downloads.
  server.hits.length = 0;
  const profile = mkdtempSync(path.join(tmpdir(), 'busline-chromium-'));
  let context;
  let page;
  let pageErrors = 0;
  try {
    const args = [
      // Test machines may have no network: Chromium's own services would only meet refused
      // connections and stall the start.
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      '--disable-quic',
      '--disable-dev-shm-usage',
      // WebGL2 with no GPU: ANGLE on SwiftShader, the software renderer Chromium ships.
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist',
      // Sound waits for the player's first touch, as on a phone.
      '--autoplay-policy=document-user-activation-required',
      // No name but the test server's resolves: the game ships whole.
      '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
    ];
    // Chromium's sandbox refuses to start as root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    try {
      // A persistent profile so that the second visit finds what the first one stored.
      context = await chromium.launchPersistentContext(profile, {
        executablePath,
        headless: true,
        args,
        viewport: { width: 844, height: 390 },
        screen: { width: 844, height: 390 },
        deviceScaleFactor: 3,
        isMobile: true,
        hasTouch: true,
        timeout: 60_000,
      });
    } catch (error) {
      fail(`Chromium (${executablePath}) did not start: ${error.message}`);
    }
    const version = context.browser()?.version();
    step(`Chromium${version ? ' ' + version : ''} started (${executablePath})`);


    // The screen wake lock, as the browser would grant it, writing down what the page asks for.
    // A real one is let go by the browser when the page is hidden; this one too.
    await context.addInitScript(() => {
      const log = (window.__wakeLog = []);
      const held = new Set();
      Object.defineProperty(navigator, 'wakeLock', {
        configurable: true,
        value: {
          async request(type) {
            if (document.visibilityState !== 'visible') throw new DOMException('the page is hidden', 'NotAllowedError');
            const lock = Object.assign(new EventTarget(), {
              type,
              released: false,
              async release() {
                if (this.released) return;
                this.released = true;
                held.delete(this);
                log.push('release');
                this.dispatchEvent(new Event('release'));
              },
            });
            held.add(lock);
            log.push(`request ${type}`);
            return lock;
          },
        },
      });
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') for (const lock of [...held]) lock.release();
      });
    });

    // A game controller in the standard mapping, whose buttons the test presses.
    await context.addInitScript(() => {
      const pad = (window.__pad = { buttons: new Array(17).fill(0), axes: [0, 0, 0, 0] });
      Object.defineProperty(navigator, 'getGamepads', {
        configurable: true,
        value: () => [{
          id: 'Busline test pad', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
          axes: pad.axes.slice(),
          buttons: pad.buttons.map((v) => ({ pressed: v > 0.5, touched: v > 0, value: v })),
        }],
      });
    });

    // Storage as some browsers give it, for the page whose window.name asks: localStorage
    // refused, or IndexedDB answering only when the test lets it.
    await context.addInitScript(() => {
      if (window.name.includes('refuse-local')) {
        Object.defineProperty(window, 'localStorage', {
          get() { throw new DOMException('The user denied permission to access the storage.', 'SecurityError'); },
        });
      }
      if (window.name.includes('hold-durable')) {
        const open = IDBFactory.prototype.open;
        const held = [];
        window.__releaseDurable = () => held.splice(0).forEach((go) => go());
        IDBFactory.prototype.open = function (...args) {
          const request = { result: null, error: null, onsuccess: null, onerror: null, onupgradeneeded: null };
          held.push(() => {
            const real = open.apply(this, args);
            for (const type of ['success', 'error', 'upgradeneeded']) {
              real.addEventListener(type, (event) => {
                request.result = real.result;
                request.error = real.error;
                request['on' + type]?.(event);
              });
            }
          });
          return request;
        };
      }
    });

    page = context.pages()[0] ?? (await context.newPage());
    // A phone with a notch on the left and right and a bar along the bottom.
    const pageCdp = await context.newCDPSession(page);
    await pageCdp.send('Emulation.setSafeAreaInsetsOverride', { insets: NOTCH });
    const verbose = process.env.BUSLINE_VERBOSE === '1';
    page.on('console', (msg) => {
      if (verbose || msg.type() === 'error') log(`page ${msg.type()}: ${msg.text()}`);
    });
    page.on('pageerror', (error) => {
      pageErrors += 1;
      log(`page exception: ${error.message}`);
    });
    page.on('requestfailed', (req) => log(`page request failed: ${req.url()} (${req.failure()?.errorText})`));
    page.on('crash', () => log('page crashed'));

    // The page logs each change of its audio contexts' state. They are read from the console,
    // not by a script call, which the browser could count as the user's gesture.
    const audioStates = [];
    let audioChanged = () => {};
    page.on('console', (msg) => {
      const m = /^busline: audio (.*)$/.exec(msg.text());
      if (!m) return;
      audioStates.push(m[1]);
      audioChanged();
    });
    const audioState = (wanted, what) =>
      new Promise((resolve) => {
        const timer = setTimeout(() => fail(`the audio did not become ${what}: ${audioStates.join(', ') || 'no context'}`),
                                 LOAD_TIMEOUT);
        const check = () => {
          if (audioStates.length && wanted(audioStates.at(-1))) {
            clearTimeout(timer);
            resolve(audioStates.at(-1));
          }
        };
        audioChanged = check;
        check();
      });

    await page.goto(`${origin}/index.html`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
    // Before anything else touches the page: the game's sound is made, and held.
    const untouched = await audioState(() => true, 'made');
    if (untouched.split(' ').some((state) => state !== 'suspended'))
      fail(`the audio ran before the first touch: ${untouched}`);
    step('the audio context waits for the first touch (suspended)');
    const gl = await page.evaluate(() => {
      const c = document.createElement('canvas').getContext('webgl2');
      if (!c) return null;
      const info = c.getExtension('WEBGL_debug_renderer_info');
      return info ? c.getParameter(info.UNMASKED_RENDERER_WEBGL) : c.getParameter(c.RENDERER);
    });
    if (!gl) fail('this Chromium offers no WebGL2, so the game cannot draw');
    step(`WebGL2 available (${gl})`);

    const firstFrame = await waitForFirstFrame(page);
    step(`first frame drawn ${(firstFrame / 1000).toFixed(2)} s after navigation start`);

    await firstVisitOnce(page, server, root);
    // Nothing but this server: the game ships whole, so a request elsewhere is a bug of the page.
    // (Routing turns the browser's cache off, so it starts once the first visit is counted.)
    await context.route('**/*', (route) => {
      const url = route.request().url();
      if (url.startsWith(origin + '/') || url.startsWith('data:') || url.startsWith('blob:')) return route.continue();
      // The store page a menu link opens in a tab of its own, answered here.
      if (url === STORE_PAGE) return route.fulfill({ status: 200, contentType: 'text/html', body: '<title>Store</title>' });
      log(`page asked for ${url}: refused`);
      return route.abort('blockedbyclient');
    });
    await checkManifest(page);
    const scale = await page.evaluate(() => window.visualViewport?.scale ?? 1);
    if (Math.abs(scale - 1) > 1e-3) {
      log(`note: the page is zoomed by ${scale}; a phone needs <meta name="viewport" content="width=device-width">`);
    }

    // The consent panel on a fresh profile.
    if ((await page.evaluate(() => window.busline.scene())) !== 'Start') {
      fail(`the game did not start on the consent scene: ${await describe(page)}`);
    }
    await tap(page, 'AcceptButton');
    await waitForScene(page, 'Menu');
    step('consent accepted by touch; the menu came');
    await audioState((state) => state.split(' ').every((s) => s === 'running'), 'running after the first touch');
    step('the first touch started the sound (the audio context runs)');

    await tap(page, 'PlayButton');
    await levelCards(page);
    await tap(page, 'LevelButton1');
    await tap(page, 'LevelNextButton');
    await tap(page, 'GarageChooseButton');
    step('Play, level 1, Next and Choose tapped');
    await waitForScene(page, 'GamePlay');
    step('the driving scene came');

    await tap(page, 'OKButton');
    await tap(page, 'EngineOKButton');
    step('briefing and engine panel closed by touch');

    // Information only: how fast the driving screen runs here (software WebGL, capped at 35).
    const before = await page.evaluate(() => [window.busline.frames(), performance.now()]);
    await page.waitForTimeout(2000);
    const after = await page.evaluate(() => [window.busline.frames(), performance.now()]);
    const fps = ((after[0] - before[0]) * 1000) / (after[1] - before[1]);
    step(`the driving screen ran at ${fps.toFixed(1)} frames a second`);

    await twoFingers(page);
    await slidingFinger(page);
    await insideSafeArea(page, { width: 844, height: 390 }, NOTCH, 'a notched 844x390 phone');
    await backWhileDriving(page);
    await uprightWhileDriving(page);
    await thumbs(page, pageCdp);

    const shot = path.resolve(process.env.BUSLINE_SCREENSHOT || path.join(here, 'out', 'gameplay.png'));
    mkdirSync(path.dirname(shot), { recursive: true });
    const png = await page.screenshot({ path: shot });
    const picture = countColours(png, 64);
    if (png.length < 4096) fail(`the screenshot ${shot} is only ${png.length} bytes: nothing drawn`);
    if (picture && picture.colours < 16) {
      fail(`the screenshot ${shot} has only ${picture.colours} colour(s): the game drew nothing`);
    }
    step(`screenshot ${shot} (${(png.length / 1024).toFixed(0)} KB` +
      (picture ? `, ${picture.width}x${picture.height}, ${picture.colours >= 64 ? '64+' : picture.colours} colours)` : ')'));

    // The phone's tilt, from its orientation: held nearly still it steers nothing; tilted 14°,
    // halfway between the 3° dead zone and full lock at 25°, it steers half.
    const tiltAt = async (degrees) => {
      await page.evaluate((d) => {
        window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta: d, gamma: d }));
      }, degrees);
      await frames(page, 2);
      return page.evaluate(() => window.busline.tilt());
    };
    const still = await tiltAt(2);
    const tilted = await tiltAt(14);
    if (still !== 0) fail(`a phone tilted 2° steered ${still}; the dead zone should hold it at 0`);
    if (Math.abs(tilted - 0.5) > 0.01) fail(`a phone tilted 14° steered ${tilted}, not 0.5`);
    await tiltAt(0);
    step('the orientation steers: 2° inside the dead zone gives 0, 14° gives half');

    // A game controller: X pauses as the pause button does, Y is the back key, which resumes.
    await padPress(page, 2);
    await locate(page, 'ResumeButton');
    await padPress(page, 3);
    await locate(page, 'AcceleratorButton');
    step("the controller's X paused the drive and its Y, the back key, resumed it");

    // Escape is the phone's back key: it pauses the drive, and again resumes it.
    await page.keyboard.press('Escape');
    await locate(page, 'ResumeButton');
    await page.keyboard.press('Escape');
    await locate(page, 'AcceleratorButton');
    step('Escape paused the drive and Escape again resumed it');

    // Awake while driving, let go while paused and taken again on resuming; paused in the
    // background, and still paused (and the screen free to dim) on coming back.
    const wakeLog = () => page.evaluate(() => window.__wakeLog.join(', '));
    if (!(await wakeLog()).endsWith('request screen')) fail(`while driving the wake lock log reads "${await wakeLog()}"`);
    await page.evaluate(() => { window.__wakeLog.length = 0; });
    await tap(page, 'PauseButton');
    await locate(page, 'ResumeButton');
    if ((await wakeLog()) !== 'release') fail(`paused, the wake lock log reads "${await wakeLog()}"`);
    await tap(page, 'ResumeButton');
    await locate(page, 'AcceleratorButton');
    if ((await wakeLog()) !== 'release, request screen') fail(`resumed, the wake lock log reads "${await wakeLog()}"`);
    step('the screen lock was let go while paused and taken again on resuming');
    await page.evaluate(() => { window.__wakeLog.length = 0; });
    await setVisibility(page, 'hidden');
    if (!(await page.evaluate(() => window.busline.audioSuspended()))) fail('the hidden page did not hold the sound');
    await locate(page, 'ResumeButton');
    await setVisibility(page, 'visible');
    if (await page.evaluate(() => window.busline.audioSuspended())) fail('the page came back, the sound did not');
    await frames(page, 10);
    await locate(page, 'ResumeButton');
    if (await page.evaluate(() => !!window.busline.locate('AcceleratorButton'))) fail('the level drove on after the page came back');
    if ((await wakeLog()) !== 'release') fail(`hidden and shown again, the wake lock log reads "${await wakeLog()}"`);
    step('the page hidden while driving paused the level and held the sound; back, the level stayed paused with the sound back and the screen free to dim');
    await tap(page, 'ResumeButton');
    await locate(page, 'AcceleratorButton');
    await tap(page, 'PauseButton');
    await tap(page, 'PauseHomeButton');
    await waitForScene(page, 'Menu');
    await frames(page, 3);
    if (!(await wakeLog()).endsWith('request screen, release')) fail(`in the menu the wake lock log reads "${await wakeLog()}"`);
    step('Home: the menu let the screen lock go');

    // The second visit: the stored consent must hold.
    await page.reload({ waitUntil: 'load', timeout: LOAD_TIMEOUT });
    const again = await waitForFirstFrame(page);
    step(`reloaded; first frame ${(again / 1000).toFixed(2)} s after navigation start`);
    const outcome = await page
      .waitForFunction(
        () => {
          const b = window.busline;
          if (b.locate('AcceptButton')) return 'asked';
          return b.scene() === 'Menu' ? 'menu' : false;
        },
        null,
        { timeout: SCENE_TIMEOUT, polling: 'raf' },
      )
      .then((h) => h.jsonValue())
      .catch(() => null);
    if (outcome === 'asked') fail('the consent panel was shown again after a reload: the consent was not stored');
    if (outcome !== 'menu') fail(`the menu did not come after the reload: ${await describe(page)}`);
    step('consent not asked again; the menu came by itself');
    await backInTheMenu(page, origin);

    // The menu's links open in a new tab that cannot reach back into the game's page, and a
    // browser that refuses (a pop-up blocker) is reported in the log.
    const popupPromise = context.waitForEvent('page', { timeout: WIDGET_TIMEOUT });
    await tap(page, 'RateUsButton');
    const popup = await popupPromise.catch(() => fail('the Rate us button opened no new tab'));
    await popup.waitForLoadState('load');
    if (popup.url() !== STORE_PAGE) fail(`the Rate us button opened ${popup.url()}, not ${STORE_PAGE}`);
    if (!(await popup.evaluate(() => window.opener === null))) fail('the store page\'s tab can reach the game through window.opener');
    await popup.close();
    await page.evaluate(() => {
      window.open = () => null;
    });
    const refused = page.waitForEvent('console', {
      predicate: (msg) => msg.text().includes('The browser refused to open a new tab for https://'),
      timeout: WIDGET_TIMEOUT,
    });
    await tap(page, 'MoreGamesButton');
    await refused.catch(() => fail('a refused new tab was not reported in the log'));
    step('Rate us opened the store page in a new tab without a way back; a refused tab was logged');

    // A desktop player clicks.
    const play = await locate(page, 'PlayButton');
    await page.mouse.click(play.x + play.width / 2, play.y + play.height / 2);
    await locate(page, 'LevelButton1');
    step('a mouse click on Play opened level selection');

    await damagedCopies(page, origin);

    await storageRefused(context, origin);
    await secondTab(context, page, origin);
    await durableAlone(page, origin);
    await durableLate(page, origin);

    const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
    const options = { executablePath, headless: true, args, timeout: 60_000, ...phone };
    await killedAfterAWrite(chromium, options, origin);
    await firstVisitFails(chromium, options, origin, root);
    await badCacheRecovers(page, root);

    // Offline: once the service worker controls the page, the game starts with no server.
    try {
      await page.waitForFunction(() => !!navigator.serviceWorker?.controller, null, { timeout: SCENE_TIMEOUT, polling: 200 });
    } catch {
      fail('no service worker came to control the page');
    }
    await stopServer(server);
    await page.reload({ waitUntil: 'load', timeout: LOAD_TIMEOUT });
    await waitForFirstFrame(page);
    await waitForScene(page, 'Menu');
    step('with the server stopped, a reload still reached the game and the menu');

    // A new version on the server: a reload in the menu takes it at once and says so, once.
    const newer = newVersion(root);
    try {
      server = await serve(newer.root, server.port);
      const updatedShown = () => page.evaluate(() => getComputedStyle(document.getElementById('updated')).display !== 'none');
      await page.reload({ waitUntil: 'load', timeout: LOAD_TIMEOUT });
      await waitForFirstFrame(page);
      if (!(await updatedShown())) fail('a reload onto a new version did not say "Busline updated"');
      if (!(await page.content()).includes(newer.version)) fail('the reload did not take the new version');
      try {
        await page.waitForFunction(async (v) => (await caches.keys()).join() === `busline-${v}`, newer.version, { timeout: SCENE_TIMEOUT, polling: 200 });
      } catch {
        fail(`the new version's worker did not take over: the caches are ${await page.evaluate(async () => (await caches.keys()).join())}`);
      }
      await waitForScene(page, 'Menu');
      await page.reload({ waitUntil: 'load', timeout: LOAD_TIMEOUT });
      await waitForFirstFrame(page);
      if (await updatedShown()) fail('"Busline updated" was said a second time');
      await waitForScene(page, 'Menu');
      step('a reload took the new version at once: "Busline updated" said once, its worker took over and the old cache went');

      const later = newVersion(newer.root);
      try {
        await stopServer(server);
        server = await serve(later.root, server.port);
        await updateWaitsForTheMenu(page, newer.version, later.version);
      } finally {
        rmSync(later.root, { recursive: true, force: true });
      }
    } finally {
      rmSync(newer.root, { recursive: true, force: true });
    }

    if (pageErrors > 0) fail(`the page threw ${pageErrors} uncaught exception(s) (above)`);
  } catch (error) {
    if (page && !page.isClosed()) {
      const shot = path.join(here, 'out', 'failure.png');
      try {
        mkdirSync(path.dirname(shot), { recursive: true });
        await page.screenshot({ path: shot, timeout: 10_000 });
        log(`screen at the failure: ${shot}`);
      } catch {
        // the page may be gone
      }
    }
    throw error;
  } finally {
    await context?.close().catch(() => {});
    await stopServer(server);
    rmSync(profile, { recursive: true, force: true });
  }
}

// The page's two copies of the store, changed with no game running (the page shows the app
// manifest meanwhile), then the game loaded again. `change` runs in the page with a helper
// `durable(record)` that writes the IndexedDB copy (or reads it, without a record).
async function withCopies(page, origin, change, arg) {
  await page.goto(`${origin}/manifest.webmanifest`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
  await page.evaluate(durableHelper);
  await page.evaluate(change, arg);
  await page.goto(`${origin}/index.html`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
  await waitForFirstFrame(page);
}

// Puts window.durable(record) in the page: writes the IndexedDB copy of the store, or gives it
// without a record.
function durableHelper() {
  window.durable = (record) =>
    new Promise((resolve, reject) => {
      const request = indexedDB.open('busline', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('slots');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const tx = db.transaction('slots', record ? 'readwrite' : 'readonly');
        const got = record ? tx.objectStore('slots').put(record, 'busline.store') : tx.objectStore('slots').get('busline.store');
        tx.oncomplete = () => {
          db.close();
          resolve(record ? undefined : got.result);
        };
        tx.onerror = () => reject(tx.error);
      };
    });
}

// The store kept twice: a damaged newer copy in either place is kept aside and the older sound one
// wins (the consent holds, and both copies are sound again); both damaged are kept aside and the
// game starts afresh. Nothing damaged is ever written over.
async function damagedCopies(page, origin) {
  const cases = [
    { what: 'localStorage', damaged: 'busline-store 1\nPrivacyAccepted=1\nend 1 0000000000000000\n', local: true, durable: false },
    { what: 'IndexedDB', damaged: 'not a store at all', local: false, durable: true },
    { what: 'both copies', damaged: 'busline-store 1\nPrivacyAccepted=1\n', local: true, durable: true },
  ];
  // The manifest's page asks for an icon the game has no need of.
  await page.context().route(`${origin}/favicon.ico`, (route) => route.fulfill({ status: 204 }));
  let asides = 0;
  for (const c of cases) {
    const said = page.waitForEvent('console', {
      predicate: (msg) => msg.text().includes('is unreadable'),
      timeout: LOAD_TIMEOUT,
    });
    await withCopies(
      page,
      origin,
      async ({ damaged, local, durable }) => {
        // Newer than the sound copy, by its generation.
        const generation = (parseInt(localStorage.getItem('busline.store.generation'), 10) || 0) + 5;
        if (local) {
          localStorage.setItem('busline.store', damaged);
          localStorage.setItem('busline.store.generation', String(generation));
        }
        if (durable) await window.durable({ text: damaged, generation });
      },
      c,
    );
    const line = await said.then((msg) => msg.text()).catch(() => fail(`a damaged ${c.what} copy was not told of in the log`));
    asides += 1;
    const aside = await page.evaluate((n) => localStorage.getItem(`busline.store.damaged-${n}`), asides);
    if (aside !== c.damaged) fail(`the damaged ${c.what} copy was not kept aside as it was (found ${JSON.stringify(aside)})`);
    if (c.local && c.durable) {
      await locate(page, 'AcceptButton');
      if (!line.includes('started a fresh store')) fail(`both copies damaged, the log said: ${line}`);
      if (await page.evaluate((n) => localStorage.getItem(`busline.store.damaged-${n}`) !== null, asides + 1))
        fail('one damaged text was kept aside twice');
      step('both copies of the store damaged: kept aside once, and the game asked for consent afresh');
      continue;
    }
    await waitForScene(page, 'Menu');
    // The menu says once what became of the damage, never that progress will not be kept.
    const notice = await page.evaluate(() => window.busline.shown('StorageNotice') && window.busline.text('StorageNotice'));
    if (notice !== 'Your progress file was damaged; what could be read was kept')
      fail(`after a damaged copy the menu's notice reads ${JSON.stringify(notice)}`);
    if (!line.includes('went on from its older copy')) fail(`a damaged ${c.what} copy: the log said ${line}`);
    // Both copies are sound again, the durable one once its transaction is done.
    try {
      await page.waitForFunction(
        () => Module.buslineDurableWrites > 0 && /PrivacyAccepted=1/.test(localStorage.getItem('busline.store')),
        null,
        { timeout: WIDGET_TIMEOUT, polling: 50 },
      );
    } catch {
      fail(`after a damaged ${c.what} copy the copies were not written again`);
    }
    await page.evaluate(durableHelper);
    const durable = await page.evaluate(() => window.durable());
    if (!/PrivacyAccepted=1/.test(durable?.text)) fail(`after a damaged ${c.what} copy the durable copy reads ${JSON.stringify(durable)}`);
    step(`a damaged newer ${c.what} copy was kept aside and the older sound one won: the consent held`);
  }
}

// A browser that refuses storage (private browsing, storage switched off): the game starts and
// plays on a store in memory, and says that progress will not be kept.
async function storageRefused(context, origin) {
  const page = await context.newPage();
  try {
    await page.addInitScript(() => {
      const refuse = () => {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
      Object.defineProperty(window, 'localStorage', { get: refuse });
      Object.defineProperty(window, 'indexedDB', { get: refuse });
    });
    const said = page.waitForEvent('console', {
      predicate: (msg) => msg.text().includes('settings are kept in memory only'),
      timeout: LOAD_TIMEOUT,
    });
    let thrown = 0;
    page.on('pageerror', () => (thrown += 1));
    const storeLines = [];
    page.on('console', (msg) => msg.text().includes('in memory') && storeLines.push(msg.text()));
    await page.goto(`${origin}/index.html`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
    await waitForFirstFrame(page);
    await said.catch(() => fail('a browser refusing storage was not told of in the log'));
    await tap(page, 'AcceptButton');
    await waitForScene(page, 'Menu');
    const notice = await storageNotice(page);
    if (notice !== 'Progress will not be kept: this device gives the game nowhere to save it.')
      fail(`with storage refused the menu did not say that progress will not be kept (it shows ${JSON.stringify(notice)})`);
    await tap(page, 'SoundButton');
    if (storeLines.length !== 1) fail(`with storage refused the log said ${storeLines.length} times that settings stay in memory: ${storeLines.join(' | ')}`);
    if (thrown > 0) fail(`the page threw ${thrown} exception(s) with storage refused`);
    step('storage refused: the game started, said once in the log and in its menu that progress will not be kept, and played on');
  } finally {
    await page.close().catch(() => {});
  }
}

// What the menu's notice about progress says once it shows, or null when it does not show.
async function storageNotice(page) {
  return page
    .waitForFunction(() => window.busline.shown('StorageNotice') && window.busline.text('StorageNotice'), null, {
      timeout: WIDGET_TIMEOUT,
      polling: 100,
    })
    .then((h) => h.jsonValue())
    .catch(() => null);
}

// Two tabs of the game: the first holds the store, the second plays on the saved values, writes
// nothing (not even the consent given in it), and says so in the log and in its menu.
async function secondTab(context, first, origin) {
  const saved = await first.evaluate(() => localStorage.getItem('busline.store'));
  const page = await context.newPage();
  try {
    const said = page.waitForEvent('console', {
      predicate: (msg) => msg.text().includes('is in use by another tab of the game'),
      timeout: LOAD_TIMEOUT,
    });
    await page.goto(`${origin}/index.html`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
    await waitForFirstFrame(page);
    await said.catch(() => fail('a second tab did not say in the log that another tab uses the store'));
    await tap(page, 'AcceptButton');
    await waitForScene(page, 'Menu');
    const notice = await storageNotice(page);
    if (notice !== 'Progress will not be kept: the game is open in another window or tab.')
      fail(`the second tab's menu did not say that its progress will not be kept (it shows ${JSON.stringify(notice)})`);
    const after = await first.evaluate(() => localStorage.getItem('busline.store'));
    if (after !== saved) fail(`the second tab wrote the store: ${JSON.stringify(saved)} became ${JSON.stringify(after)}`);
    step('a second tab of the game said in the log and in its menu that the first one holds the store, and wrote nothing');
  } finally {
    await page.close().catch(() => {});
  }
}

// The browser's processes, found by the profile they run on, killed at once: no chance to put
// anything on the disk that is not there yet.
function killChromium(profile) {
  const own = readFileSync('/proc/self/stat', 'utf8').split(') ')[1].split(' ')[2];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let command, group;
    try {
      command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      group = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[2];
    } catch {
      continue;
    }
    if (!command.includes(`--user-data-dir=${profile}`)) continue;
    try {
      if (group !== own) process.kill(-Number(group), 'SIGKILL');
      process.kill(Number(pid), 'SIGKILL');
    } catch {
      // gone already with its group
    }
  }
}

// A write whose durable copy has completed survives the browser being killed right after it:
// consent accepted, the browser's process group killed, relaunched on the same profile, and the
// consent is not asked again. The durable copy is written with strict durability.
async function killedAfterAWrite(chromium, options, origin) {
  const profile = mkdtempSync(path.join(tmpdir(), 'busline-killed-'));
  const launch = async () => {
    const context = await chromium.launchPersistentContext(profile, { ...options, viewport: { width: 915, height: 412 } });
    await context.route('**/*', (route) =>
      route.request().url().startsWith(origin + '/') || route.request().url().startsWith('data:')
        ? route.continue()
        : route.abort('blockedbyclient'),
    );
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${origin}/index.html`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
    await waitForFirstFrame(page);
    return { context, page };
  };
  let context;
  try {
    let page;
    ({ context, page } = await launch());
    await tap(page, 'AcceptButton');
    try {
      await page.waitForFunction(
        () => {
          const written = (Module.buslineGeneration || {})['busline.store'] || 0;
          return written > 0 && Module.buslineDurableWrites >= written;
        },
        null,
        { timeout: WIDGET_TIMEOUT, polling: 5 },
      );
    } catch {
      fail('the durable copy of the consent was not written');
    }
    const durability = await page.evaluate(() => Module.buslineDurability);
    if (durability !== 'strict') fail(`the durable copy was written with durability ${JSON.stringify(durability)}`);
    killChromium(profile);
    await context.close().catch(() => {});
    ({ context, page } = await launch());
    await waitForScene(page, 'Menu');
    const asked = await page.evaluate(() => !!window.busline.locate('AcceptButton'));
    if (asked) fail('after the kill the consent was asked again');
    step('killed right after a write (strict durability): relaunched, the consent was kept');
  } finally {
    await context?.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}

// Presses button `index` of the standard mapping on the test's controller, holds it for a few
// of the game's frames, and lets go.
async function padPress(page, index) {
  await page.evaluate((i) => { window.__pad.buttons[i] = 1; }, index);
  await frames(page, 8);
  await page.evaluate((i) => { window.__pad.buttons[i] = 0; }, index);
  await frames(page, 8);
}

// Stops the server, once.
async function stopServer(server) {
  if (!server.listening) return;
  const gone = new Promise((resolve) => server.child.once('exit', resolve));
  server.child.kill('SIGTERM');
  await gone;
}

// The page's visibility as the browser reports it on an app switch, and the event with it.
async function setVisibility(page, state) {
  await page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

// The app manifest the page names: what a phone needs to install the game, and icons that load
// at the sizes they claim.
async function checkManifest(page) {
  const found = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    if (!link) return { error: 'the page names no manifest (<link rel="manifest">)' };
    const response = await fetch(link.href);
    if (!response.ok) return { error: `the manifest answered ${response.status}` };
    let manifest;
    try {
      manifest = await response.json();
    } catch (error) {
      return { error: `the manifest is no JSON: ${error.message}` };
    }
    const icons = [];
    for (const icon of manifest.icons || []) {
      const r = await fetch(new URL(icon.src, link.href));
      let loaded = null;
      if (r.ok) {
        try {
          const bitmap = await createImageBitmap(await r.blob());
          loaded = `${bitmap.width}x${bitmap.height}`;
        } catch {
          // not a picture
        }
      }
      icons.push({ ...icon, loaded });
    }
    return { manifest, icons };
  });
  if (found.error) fail(found.error);
  const m = found.manifest;
  const wanted = { name: 'Busline', short_name: 'Busline', display: 'fullscreen', orientation: 'landscape' };
  for (const [key, value] of Object.entries(wanted)) {
    if (m[key] !== value) fail(`the manifest's ${key} is ${JSON.stringify(m[key])}, not ${JSON.stringify(value)}`);
  }
  for (const key of ['start_url', 'theme_color', 'background_color']) {
    if (typeof m[key] !== 'string' || !m[key]) fail(`the manifest has no ${key}`);
  }
  for (const [sizes, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
    const icon = found.icons.find((i) => i.sizes === sizes && (i.purpose || 'any').split(' ').includes(purpose));
    if (!icon) fail(`the manifest has no ${sizes} icon for ${purpose}`);
    if (icon.loaded !== sizes) fail(`the icon ${icon.src} loaded as ${icon.loaded ?? 'nothing'}, not ${sizes}`);
  }
  step(`the manifest is valid and its ${found.icons.length} icons load at their sizes`);
}

async function waitForFirstFrame(page) {
  try {
    const handle = await page.waitForFunction(() => window.busline?.firstFrame ?? null, null, {
      timeout: LOAD_TIMEOUT,
      polling: 100,
    });
    return await handle.jsonValue();
  } catch {
    fail(`no first frame within ${LOAD_TIMEOUT / 1000} s (window.busline.firstFrame stayed null): ${await describe(page)}`);
  }
}

async function waitForScene(page, scene) {
  try {
    await page.waitForFunction((s) => window.busline.scene() === s, scene, { timeout: SCENE_TIMEOUT, polling: 100 });
  } catch {
    fail(`scene ${scene} did not come within ${SCENE_TIMEOUT / 1000} s: ${await describe(page)}`);
  }
}

// Waits until the widget is shown and can be pressed and has held still for a few frames (a
// panel may still be sliding in), then taps its centre.
async function locate(page, name) {
  try {
    const handle = await page.waitForFunction(
      (n) => {
        const s = (window.__buslineStill ??= {});
        const r = window.busline.locate(n);
        if (!r || !(r.width > 0) || !(r.height > 0)) {
          delete s[n];
          return null;
        }
        const key = `${r.x},${r.y},${r.width},${r.height}`;
        if (s[n]?.key !== key) s[n] = { key, frames: 0 };
        return ++s[n].frames >= 3 ? r : null;
      },
      name,
      { timeout: WIDGET_TIMEOUT, polling: 'raf' },
    );
    return await handle.jsonValue();
  } catch {
    fail(`${name} could not be pressed within ${WIDGET_TIMEOUT / 1000} s: ${await describe(page)}`);
  }
}

/// On level selection at the phone's size: a tap on each open card selects its level (its
/// highlight alone shows), a tap on a locked card changes nothing; and a shot of the screen.
async function levelCards(page) {
  await locate(page, 'LevelButton1');
  const highlighted = () => page.evaluate(() => {
    const on = [];
    for (let k = 1; k <= 20; k++) if (window.busline.shown(`Selector${k}`)) on.push(k);
    return on.join(',');
  });
  let open = 0, locked = 0;
  for (let k = 1; k <= 20; k++) {
    const card = await page.evaluate((n) => window.busline.shown(`LevelButton${n}`), k);
    if (!card) continue;  // scrolled out of view on a short screen
    const isOpen = await page.evaluate((n) => !!window.busline.shown(`LevelButton${n}/Open`), k);
    const before = await highlighted();
    await page.touchscreen.tap(card.x + card.width / 2, card.y + card.height / 2);
    await frames(page, 3);
    const after = await highlighted();
    if (isOpen && after !== String(k)) fail(`a tap on open level card ${k} highlighted [${after}], not ${k}`);
    if (!isOpen && after !== before) fail(`a tap on locked level card ${k} changed the highlight from [${before}] to [${after}]`);
    if (isOpen) open++; else locked++;
  }
  if (open === 0) fail('no open level card to tap');
  step(`${open} open level card(s) selected their level by touch; ${locked} locked one(s) did nothing`);
  const shot = path.join(here, 'out', 'levels.png');
  mkdirSync(path.dirname(shot), { recursive: true });
  await page.screenshot({ path: shot });
  step(`screenshot ${shot}`);
}

async function tap(page, name) {
  const r = await locate(page, name);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  // Let the game's frames take the touch before the next one.
  await frames(page, 3);
}

function frames(page, n) {
  return page.evaluate(
    (count) => new Promise((resolve) => {
      const next = () => (count-- > 0 ? requestAnimationFrame(next) : resolve());
      next();
    }),
    n,
  );
}

async function held(page, name) {
  return page.evaluate((n) => window.busline.held(n), name);
}

// Two fingers down in the same touch event, as when a player presses the pedal and steers at
// once; then one lifted, then the other.
async function twoFingers(page) {
  const pedal = await locate(page, 'AcceleratorButton');
  const steer = await locate(page, 'SteerLeftButton');
  const centre = (r, id) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2, id, radiusX: 8, radiusY: 8, force: 1 });
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [centre(pedal, 1), centre(steer, 2)] });
    await frames(page, 3);
    const both = [await held(page, 'AcceleratorButton'), await held(page, 'SteerLeftButton')];
    if (!both[0] || !both[1]) {
      fail(`with two fingers down, held() gave AcceleratorButton ${both[0]}, SteerLeftButton ${both[1]}`);
    }
    step('two fingers down at once: AcceleratorButton and SteerLeftButton both held');

    // A touchEnd that lists a finger lifts that one only.
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [centre(steer, 2)] });
    await frames(page, 3);
    const one = [await held(page, 'AcceleratorButton'), await held(page, 'SteerLeftButton')];
    if (!one[0] || one[1]) {
      fail(`with the steering finger lifted, held() gave AcceleratorButton ${one[0]}, SteerLeftButton ${one[1]}`);
    }

    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await frames(page, 3);
    const none = [await held(page, 'AcceleratorButton'), await held(page, 'SteerLeftButton')];
    if (none[0] || none[1]) {
      fail(`with both fingers lifted, held() gave AcceleratorButton ${none[0]}, SteerLeftButton ${none[1]}`);
    }
    step('fingers lifted one by one: each button let go with its own finger');
  } finally {
    await cdp.detach().catch(() => {});
  }
}

// What the screen offers right now, for failure messages.
async function describe(page) {
  try {
    return await page.evaluate((names) => {
      const b = window.busline;
      if (!b) return 'window.busline is not defined';
      const shown = names.filter((n) => {
        try {
          return !!b.locate(n);
        } catch {
          return false;
        }
      });
      return `scene ${JSON.stringify(b.scene())}, firstFrame ${b.firstFrame}, pressable: ${shown.join(' ') || 'none of the known buttons'}`;
    }, KNOWN_WIDGETS);
  } catch (error) {
    return `the page could not be asked (${error.message.split('\n')[0]})`;
  }
}

// The first visit downloads each of the game's files once: the service worker takes what the
// page fetched from the browser's cache instead of fetching it again.
async function firstVisitOnce(page, server, root) {
  try {
    await page.waitForFunction(() => !!navigator.serviceWorker?.controller, null, { timeout: SCENE_TIMEOUT, polling: 200 });
  } catch {
    fail('no service worker came to control the page on the first visit');
  }
  const files = distFiles(root);
  const counts = {};
  for (const hit of server.hits) if (hit.status === 200) counts[hit.path] = (counts[hit.path] || 0) + 1;
  const twice = ['/index.html', `/${files.js}`, `/${files.wasm}`, `/${files.data}`, '/sw.js', '/manifest.webmanifest']
    .filter((name) => counts[name] !== 1);
  if (twice.length) fail(`on the first visit these were not downloaded exactly once: ${twice.map((n) => `${n} ×${counts[n] || 0}`).join(', ')}`);
  step('the first visit downloaded each of the game\'s files once, and the service worker kept them');
}

// The rect of every shown control of the driving screen, by name.
async function drivingControls(page) {
  return page.evaluate((names) => {
    const found = {};
    for (const n of names) {
      const r = window.busline.shown(n);
      if (r) found[n] = r;
    }
    return found;
  }, DRIVING_CONTROLS);
}

// Every control of the driving screen lies inside the safe area the browser reports.
async function insideSafeArea(page, size, insets, what) {
  await locate(page, 'AcceleratorButton');
  const shown = await drivingControls(page);
  if (Object.keys(shown).length < 8) fail(`only ${Object.keys(shown).join(', ')} are shown on the driving screen`);
  const outside = Object.entries(shown).filter(([, r]) =>
    r.x < insets.left - 0.5 || r.y < insets.top - 0.5 || r.x + r.width > size.width - insets.right + 0.5 ||
    r.y + r.height > size.height - insets.bottom + 0.5);
  if (outside.length) {
    fail(`on ${what} with insets ${JSON.stringify(insets)} these reach out of the safe area: ` +
      outside.map(([n, r]) => `${n} ${r.x.toFixed(1)},${r.y.toFixed(1)} ${r.width.toFixed(1)}x${r.height.toFixed(1)}`).join('; '));
  }
  step(`on ${what} every one of the ${Object.keys(shown).length} driving controls lies inside the safe area`);
}

// A thumb that slides from Go onto Brake lets go of Go and brakes; sliding off both lets go.
async function slidingFinger(page) {
  const go = await locate(page, 'AcceleratorButton');
  const brake = await locate(page, 'BrakeButton');
  const point = (r) => [{ x: r.x + r.width / 2, y: r.y + r.height / 2, id: 1, radiusX: 8, radiusY: 8, force: 1 }];
  const cdp = await page.context().newCDPSession(page);
  const both = async () => [await held(page, 'AcceleratorButton'), await held(page, 'BrakeButton')];
  try {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(go) });
    await frames(page, 3);
    const cases = [
      { to: brake, want: [false, true], what: 'onto Brake' },
      { to: { x: go.x, y: go.y - 3 * go.height, width: 0, height: 0 }, want: [false, false], what: 'off both' },
      { to: go, want: [true, false], what: 'back onto Go' },
    ];
    for (const c of cases) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(c.to) });
      await frames(page, 3);
      const got = await both();
      if (got[0] !== c.want[0] || got[1] !== c.want[1]) fail(`a finger slid ${c.what}: Go held ${got[0]}, Brake held ${got[1]}`);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await frames(page, 3);
    if ((await both()).some(Boolean)) fail('the finger lifted, a pedal stayed held');
    step('the pedals follow the finger: from Go onto Brake, off both, back onto Go');
  } finally {
    await cdp.detach().catch(() => {});
  }
}

// On the smallest phone held sideways (667x375, no notch) every driving control takes a thumb
// (48 CSS pixels) and two that do different things lie 8 apart, Go and the engine button more.
async function thumbs(page, cdp) {
  const landscape = page.viewportSize();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 0, top: 0, right: 0, bottom: 0 } });
  await page.setViewportSize({ width: 667, height: 375 });
  try {
    await frames(page, 5);
    await locate(page, 'AcceleratorButton');
    const shown = Object.entries(await drivingControls(page));
    const faults = [];
    for (const [name, r] of shown) {
      if (r.width < 47.5 || r.height < 47.5) faults.push(`${name} is ${r.width.toFixed(1)}x${r.height.toFixed(1)}`);
    }
    const gap = (a, b) => Math.max(b.x - (a.x + a.width), a.x - (b.x + b.width), b.y - (a.y + a.height), a.y - (b.y + b.height));
    for (let i = 0; i < shown.length; i++) {
      for (let k = i + 1; k < shown.length; k++) {
        const [an, a] = shown[i];
        const [bn, b] = shown[k];
        const least = [an, bn].sort().join() === 'AcceleratorButton,EngineButton' ? 12 : 7.5;
        if (gap(a, b) < least) faults.push(`${an} and ${bn} lie ${gap(a, b).toFixed(1)} apart`);
      }
    }
    if (faults.length) fail(`on a 667x375 phone: ${faults.join('; ')}`);
    step(`on a 667x375 phone the ${shown.length} driving controls are a thumb's size and kept apart`);
  } finally {
    await page.setViewportSize(landscape);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: NOTCH });
    await frames(page, 3);
  }
}

// The phone's back button while driving is the game's back key: it pauses, and again resumes;
// the page stays.
async function backWhileDriving(page) {
  const url = page.url();
  await page.evaluate(() => history.back());
  await locate(page, 'ResumeButton');
  await page.evaluate(() => history.back());
  await locate(page, 'AcceleratorButton');
  if (page.url() !== url) fail(`the back button left the game for ${page.url()}`);
  step('the back button paused the drive and again resumed it; the page stayed');
}

// Turned upright while driving: the page asks for the phone to be turned, and the level pauses
// as the pause button would; back in landscape the pause panel waits.
async function uprightWhileDriving(page) {
  const landscape = page.viewportSize();
  await page.setViewportSize({ width: landscape.height, height: landscape.width });
  await frames(page, 5);
  const hint = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  await page.setViewportSize(landscape);
  if (hint === 'none') fail('upright, the page did not ask for the phone to be turned');
  await locate(page, 'ResumeButton');
  await tap(page, 'ResumeButton');
  await locate(page, 'AcceleratorButton');
  // A tablet held upright cannot be laid out either.
  await page.setViewportSize({ width: 1024, height: 1366 });
  await frames(page, 2);
  const tablet = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  await page.setViewportSize(landscape);
  if (tablet === 'none') fail('a tablet held upright was not asked to turn');
  await tap(page, 'ResumeButton');
  await locate(page, 'AcceleratorButton');
  step('upright (a phone, a tablet) the page asked to turn and the level paused; back in landscape, Resume drove on');
}

// In the menu the back button asks whether to quit: NO stays, YES leaves the page for the one
// before it.
async function backInTheMenu(page, origin) {
  await page.evaluate(() => history.back());
  await locate(page, 'NOButton');
  await tap(page, 'NOButton');
  await locate(page, 'PlayButton');
  await page.evaluate(() => history.back());
  // The page goes with this tap: no frames to wait for after it.
  const yes = await locate(page, 'YESButton');
  await page.touchscreen.tap(yes.x + yes.width / 2, yes.y + yes.height / 2);
  try {
    await page.waitForURL((url) => !url.href.startsWith(origin), { timeout: WIDGET_TIMEOUT });
  } catch {
    fail(`the quit dialog's YES did not leave the page (still at ${page.url()})`);
  }
  await page.goto(`${origin}/index.html`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
  await waitForFirstFrame(page);
  await waitForScene(page, 'Menu');
  step('in the menu the back button asked to quit: NO stayed, YES left the page');
}

// A first visit with the network failing and downloads arriving damaged: the page says so,
// retries, never starts on a damaged file, and starts once the files arrive whole.
async function firstVisitFails(chromium, options, origin, root) {
  const profile = mkdtempSync(path.join(tmpdir(), 'busline-offline-'));
  const files = distFiles(root);
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, { ...options, viewport: { width: 844, height: 390 } });
    const page = context.pages()[0] ?? (await context.newPage());
    const asked = {};
    const said = [];
    page.on('console', (msg) => said.push(msg.text()));
    let started = false;
    // The network gone for the game's code twice; its data changed in one byte and its script
    // cut short, once each.
    await page.route('**/*', async (route) => {
      const name = new URL(route.request().url()).pathname.slice(1);
      asked[name] = (asked[name] || 0) + 1;
      if (!route.request().url().startsWith(origin + '/')) return route.abort('blockedbyclient');
      if (name === files.wasm && asked[name] <= 2) return route.abort('internetdisconnected');
      if ((name === files.data || name === files.js) && asked[name] === 1) {
        const body = readFileSync(path.join(root, name));
        if (name === files.data) body[body.length >> 1] ^= 0xff;
        return route.fulfill({ status: 200, body: name === files.js ? body.subarray(0, body.length - 100) : body,
                               contentType: name === files.js ? 'text/javascript' : 'application/octet-stream' });
      }
      return route.continue();
    });
    page.on('pageerror', (error) => log(`page exception: ${error.message}`));
    await page.goto(`${origin}/index.html`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
    const status = await page
      .waitForFunction(() => /No connection: retrying…|damaged: retrying…/.test(document.getElementById('status').textContent), null,
                       { timeout: WIDGET_TIMEOUT, polling: 50 })
      .then(() => true).catch(() => false);
    if (!status) fail('with the network failing, the page did not say "No connection: retrying…"');
    started = await page.evaluate(() => window.busline.firstFrame !== null);
    await waitForFirstFrame(page);
    if (started && (asked[files.wasm] || 0) < 3) fail('the game started before its code arrived');
    const told = (pattern) => said.some((line) => pattern.test(line));
    if (!told(new RegExp(`${files.data.replace(/\./g, '\\.')} came damaged`))) fail(`a damaged ${files.data} was not refused: ${said.join(' | ')}`);
    if (!told(/came with \d+ of its \d+ bytes/)) fail(`a truncated ${files.js} was not refused: ${said.join(' | ')}`);
    if ((asked[files.wasm] || 0) < 3) fail(`the game's code was asked for ${asked[files.wasm]} time(s), not retried after the network came back`);
    await waitForScene(page, 'Start');
    step('a first visit without network said "No connection: retrying…", refused a damaged and a cut-short file, and started once they came whole');
  } finally {
    await context?.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}

// A kept file that is not the game's (a captive portal's page cached as the game's data): the
// page refuses it and fetches afresh past the cache, and the worker keeps the sound one instead.
async function badCacheRecovers(page, root) {
  const files = distFiles(root);
  await page.evaluate(async (data) => {
    const name = (await caches.keys()).find((n) => n.startsWith('busline-'));
    const cache = await caches.open(name);
    await cache.put(data, new Response('<html><title>Sign in to the network</title></html>', { headers: { 'Content-Type': 'text/html' } }));
  }, files.data);
  await page.reload({ waitUntil: 'load', timeout: LOAD_TIMEOUT });
  await waitForFirstFrame(page);
  await waitForScene(page, 'Menu');
  const size = await page.evaluate(async (data) => {
    const name = (await caches.keys()).find((n) => n.startsWith('busline-'));
    const kept = await (await caches.open(name)).match(data);
    return kept ? (await kept.arrayBuffer()).byteLength : -1;
  }, files.data);
  if (size !== statSync(path.join(root, files.data)).size) fail(`after a bad cached ${files.data} the cache holds ${size} bytes of it`);
  step('a portal page kept as the game\'s data was refused, fetched afresh, and the sound file kept in its place');
}

// localStorage refused but IndexedDB there: the store lives in IndexedDB alone, and the
// consent holds over a reload.
async function durableAlone(page, origin) {
  await page.goto(`${origin}/manifest.webmanifest`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
  await page.evaluate(() => { window.name = 'refuse-local'; });
  await page.goto(`${origin}/index.html`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
  await waitForFirstFrame(page);
  await tap(page, 'AcceptButton');
  await waitForScene(page, 'Menu');
  await page.reload({ waitUntil: 'load', timeout: LOAD_TIMEOUT });
  await waitForFirstFrame(page);
  await waitForScene(page, 'Menu');
  if (await page.evaluate(() => !!window.busline.shown('StorageNotice'))) fail('with IndexedDB alone the menu says progress will not be kept');
  await page.evaluate(() => { window.name = ''; });
  step('localStorage refused: the store lived in IndexedDB alone and the consent held over a reload');
}

// IndexedDB answering only after the game has started from localStorage's older copy: its
// newer copy wins all the same (the page starts again on it).
async function durableLate(page, origin) {
  await page.goto(`${origin}/manifest.webmanifest`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
  await page.evaluate(durableHelper);
  await page.evaluate(async () => {
    // IndexedDB's copy holds the consent given with localStorage refused; localStorage none.
    const { text, generation } = await window.durable();
    await window.durable({ text, generation: generation + 3 });
    localStorage.removeItem('busline.store');
    localStorage.removeItem('busline.store.generation');
    window.name = 'hold-durable';
  });
  await page.goto(`${origin}/index.html`, { waitUntil: 'load', timeout: LOAD_TIMEOUT });
  await waitForFirstFrame(page);
  await locate(page, 'AcceptButton');
  const reloaded = page.waitForEvent('load', { timeout: LOAD_TIMEOUT });
  await page.evaluate(() => window.__releaseDurable());
  await reloaded.catch(() => fail('IndexedDB\'s newer copy came late and the page did not start again on it'));
  await waitForFirstFrame(page);
  await waitForScene(page, 'Menu');
  await page.evaluate(() => { window.name = ''; });
  step('IndexedDB answered late: the game started at once from localStorage, and IndexedDB\'s newer copy won when it came');
}

// A version that comes while a level is driven: its worker installs and waits, the old one keeps
// the drive's files, and it takes over once the menu is back.
async function updateWaitsForTheMenu(page, current, later) {
  const cacheKeys = () => page.evaluate(async () => (await caches.keys()).join());
  await tap(page, 'PlayButton');
  await levelCards(page);
  await tap(page, 'LevelButton1');
  await tap(page, 'LevelNextButton');
  // The garage may open on a bus still to buy: back to one that is owned.
  await locate(page, 'GaragePreviousButton');
  for (let i = 0; i < 10 && !(await page.evaluate(() => window.busline.locate('GarageChooseButton'))); i++) {
    await tap(page, 'GaragePreviousButton');
  }
  await tap(page, 'GarageChooseButton');
  await waitForScene(page, 'GamePlay');
  await tap(page, 'OKButton');
  await tap(page, 'EngineOKButton');
  try {
    await page.waitForFunction(() => window.busline.driving, null, { timeout: SCENE_TIMEOUT, polling: 200 });
  } catch {
    fail(`the drive never began: ${await describe(page)}`);
  }
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  try {
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting,
      null, { timeout: SCENE_TIMEOUT, polling: 200 });
  } catch {
    fail('the newer worker did not install during the drive');
  }
  await frames(page, 30);
  if (!(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting))) {
    fail('the newer worker took over during the drive');
  }
  // The waiting worker has filled its own cache; the running one's stays.
  if (!(await cacheKeys()).split(',').includes(`busline-${current}`)) fail(`during the drive the caches became ${await cacheKeys()}`);
  await tap(page, 'PauseButton');
  await tap(page, 'PauseHomeButton');
  await waitForScene(page, 'Menu');
  try {
    await page.waitForFunction(async (v) => (await caches.keys()).join() === `busline-${v}`, later,
      { timeout: SCENE_TIMEOUT, polling: 200 });
  } catch {
    fail(`back in the menu the newer worker did not take over: the caches are ${await cacheKeys()}`);
  }
  step('during a drive a new version waited, its worker installed but idle; back in the menu it took over');
}

// A copy of the dist folder as the next build would make it: another version of the page and
// its worker (the game's own files the same).
function newVersion(root) {
  const copy = mkdtempSync(path.join(tmpdir(), 'busline-newer-'));
  const index = readFileSync(path.join(root, 'index.html'), 'utf8');
  const version = /const VERSION = '([0-9a-f]+)'/.exec(index)?.[1];
  if (!version) fail('index.html names no version');
  const next = [...version].reverse().join('');
  for (const name of readdirSync(root, { recursive: true })) {
    const from = path.join(root, name);
    if (statSync(from).isDirectory()) mkdirSync(path.join(copy, name), { recursive: true });
    else if (!/^(index\.html|sw\.js)\./.test(name)) writeFileSync(path.join(copy, name), readFileSync(from));
  }
  const page = Buffer.from(index.replaceAll(version, next));
  writeFileSync(path.join(copy, 'index.html'), page);
  const worker = readFileSync(path.join(root, 'sw.js'), 'utf8').replaceAll(version, next)
    .replace(/("url":"index\.html","size":\d+,"sha256":")[0-9a-f]+/, `$1${createHash('sha256').update(page).digest('hex')}`);
  writeFileSync(path.join(copy, 'sw.js'), worker);
  return { root: copy, version: next };
}

const watchdog = setTimeout(() => {
  log(`FAIL: the whole run took over ${WHOLE_RUN_TIMEOUT / 60_000} minutes`);
  log(`web: ${passed} passed, 1 failed`);
  process.exit(1);
}, WHOLE_RUN_TIMEOUT);
watchdog.unref();

try {
  await main();
  log(`web: ${passed} passed, 0 failed`);
  process.exit(0);
} catch (error) {
  log(`FAIL: ${error instanceof Failure ? error.message : error.stack || error}`);
  log(`web: ${passed} passed, 1 failed`);
  process.exit(1);
}
