// The page's first start on a weak phone: time from navigation to the consent screen's first
// drawn frame, against an empty Emscripten WebGL2 page (bench/web_first_start_floor.c, built here
// with emcc), both served compressed by scripts/serve to a fresh Chromium with its CPU slowed 4x
// and a slow 4G network. Prints both medians and their ratio; the goal is at most 2.5x. Also the
// game's longest main-thread task up to a few seconds after that frame (the levels file is
// checked then), which should stay under 200 ms at full speed.
//
//   node bench/web_first_start.mjs [DIST_FOLDER] [RUNS]     (after scripts/web and npm ci in tests/web)
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { brotliCompressSync, gzipSync, constants as zlibConstants } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.join(here, '..');
const GOAL = 2.5;
// Lighthouse's mobile profile as DevTools applies it: 150 ms round trips and 1.6 Mbit/s down,
// scaled by its own factors.
const SLOW_4G = { offline: false, latency: 562.5, downloadThroughput: (1.6 * 1024 * 1024 * 0.9) / 8, uploadThroughput: (750 * 1024 * 0.9) / 8 };
const CPU_SLOWDOWN = 4;
const TIMEOUT = 180_000;
// How long after the first frame the page's long tasks are still gathered.
const SETTLING_MS = 3000;

const dist = path.resolve(process.argv[2] ?? path.join(top, 'web', 'dist'));
const runs = Number(process.argv[3] ?? 3);
if (!existsSync(path.join(dist, 'index.html'))) {
  console.error(`${dist} has no index.html: build the web version first (scripts/web)`);
  process.exit(2);
}
if (!Number.isInteger(runs) || runs < 1) {
  console.error(`RUNS must be a whole number above 0, not ${process.argv[3]}`);
  process.exit(2);
}

function findOnPath(name) {
  if (name.includes('/')) return name;
  const found = (process.env.PATH ?? '').split(':').map((dir) => path.join(dir, name)).find((file) => existsSync(file));
  if (!found) {
    console.error(`no ${name} on PATH (install Debian's chromium, or set CHROMIUM)`);
    process.exit(2);
  }
  return found;
}

const executablePath = findOnPath(process.env.CHROMIUM || 'chromium');
let chromium;
try {
  ({ chromium } = createRequire(path.join(top, 'tests', 'web', 'package.json'))('playwright-core'));
} catch {
  console.error('playwright-core is not installed (run: npm ci --prefix tests/web)');
  process.exit(2);
}

// Each file beside its Brotli and gzip copies, as the game's own build leaves them.
function compressBeside(folder) {
  for (const name of readdirSync(folder)) {
    const bytes = readFileSync(path.join(folder, name));
    writeFileSync(path.join(folder, `${name}.br`), brotliCompressSync(bytes, { params: { [zlibConstants.BROTLI_PARAM_QUALITY]: 11 } }));
    writeFileSync(path.join(folder, `${name}.gz`), gzipSync(bytes, { level: 9 }));
  }
}

function buildFloor(folder) {
  const env = { ...process.env, NODE_PATH: '/usr/share/nodejs' };
  // Debian's emscripten keeps its library cache where a user may not write; scripts/web's copy serves.
  const cache = path.join(top, 'build-web', 'emcache');
  if (existsSync(cache)) env.EM_CACHE = cache;
  execFileSync('emcc', [path.join(here, 'web_first_start_floor.c'), '-O3', '-sENVIRONMENT=web', '-sMIN_WEBGL_VERSION=2',
    '-sMAX_WEBGL_VERSION=2', '-o', path.join(folder, 'floor.js')], { env, stdio: 'inherit' });
  writeFileSync(path.join(folder, 'index.html'), '<!doctype html>\n<html lang="en"><head><meta charset="utf-8">' +
    '<meta name="viewport" content="width=device-width"><title>floor</title></head>' +
    '<body style="margin:0"><canvas id="canvas" style="width:100vw;height:100vh;display:block"></canvas>' +
    '<script src="floor.js"></script></body></html>\n');
  compressBeside(folder);
}

async function serve(root) {
  const child = spawn(path.join(top, 'scripts', 'serve'), ['--port', '0', '--address', '127.0.0.1', root], { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (data) => {
      said += data;
      const m = / on port (\d+) /.exec(said);
      if (m) resolve(Number(m[1]));
    });
    child.once('exit', (code) => reject(new Error(`scripts/serve ended (status ${code}): ${said}`)));
  });
  return { child, origin: `http://127.0.0.1:${port}` };
}

// One cold start in a fresh profile: milliseconds from navigation to `drawn` becoming a number,
// and the longest main-thread task until a little after it.
async function firstStart(browser, url, drawn) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
    await page.addInitScript(() => {
      window.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const task of list.getEntries()) window.longestTask = Math.max(window.longestTask, task.duration);
      }).observe({ type: 'longtask', buffered: true });
    });
    await page.goto(url, { waitUntil: 'commit', timeout: TIMEOUT });
    const handle = await page.waitForFunction(drawn, null, { timeout: TIMEOUT, polling: 50 });
    const time = await handle.jsonValue();
    await page.waitForTimeout(SETTLING_MS);
    return { time, longest: await page.evaluate(() => window.longestTask) };
  } finally {
    await context.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const floorDir = mkdtempSync(path.join(tmpdir(), 'busline-floor-'));
const servers = [];
let browser;
try {
  buildFloor(floorDir);
  const game = await serve(dist);
  servers.push(game);
  const floor = await serve(floorDir);
  servers.push(floor);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
    '--disable-component-update', '--no-first-run', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath, headless: true, args });
  const times = { floor: [], game: [] };
  const longest = [];
  for (let i = 0; i < runs; i++) {
    times.floor.push((await firstStart(browser, `${floor.origin}/index.html`, () => window.firstFrame ?? false)).time);
    const start = await firstStart(browser, `${game.origin}/index.html`,
      () => (window.busline?.firstFrame != null && window.busline.scene() === 'Start' ? window.busline.firstFrame : false));
    times.game.push(start.time);
    longest.push(start.longest);
  }
  const f = median(times.floor);
  const g = median(times.game);
  const ms = (list) => list.map((t) => t.toFixed(0)).join(', ');
  console.log(`empty WebGL2 page: first frame ${(f / 1000).toFixed(2)} s (runs: ${ms(times.floor)} ms)`);
  console.log(`Busline: consent drawn ${(g / 1000).toFixed(2)} s (runs: ${ms(times.game)} ms)`);
  console.log(`ratio ${(g / f).toFixed(2)}x (goal at most ${GOAL}x: ${g / f <= GOAL ? 'met' : 'over'}), CPU ${CPU_SLOWDOWN}x slower, slow 4G`);
  console.log(`Busline: longest main-thread task ${median(longest).toFixed(0)} ms at ${CPU_SLOWDOWN}x slower CPU (runs: ${ms(longest)} ms)`);
} finally {
  await browser?.close();
  for (const s of servers) s.child.kill();
  rmSync(floorDir, { recursive: true, force: true });
}
