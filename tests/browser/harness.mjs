// Shared pieces of the browser tests and the web benchmark: finding Debian's Chromium,
// launching it headless with WebGL 2 on SwiftShader, and serving a built site on localhost.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SKIP = 77;

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    if (dir && existsSync(candidate)) return candidate;
  }
  return null;
}

// $CHROMIUM, then chromium on PATH, then Debian's place.
export function findChromium() {
  const configured = process.env.CHROMIUM;
  if (configured) return existsSync(configured) ? configured : null;
  return onPath('chromium') || (existsSync('/usr/bin/chromium') ? '/usr/bin/chromium' : null);
}

// Ends the process as skipped (ctest SKIP_RETURN_CODE) when the machine cannot run the web
// build: no emcc to build it or no Chromium to run it.
export function skipUnlessBrowserStack({ needEmcc = true } = {}) {
  const missing = [];
  if (needEmcc && !onPath('emcc')) missing.push('emcc (Debian package emscripten)');
  if (!findChromium()) missing.push('chromium');
  if (missing.length) {
    console.log(`SKIP: ${missing.join(' and ')} not installed`);
    process.exit(SKIP);
  }
}

export async function loadPlaywright() {
  try {
    return await import('playwright-core');
  } catch (e) {
    throw new Error('playwright-core is not installed: run bash scripts/setup.sh (npm ci)');
  }
}

function launchOptions(extraArgs) {
  const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return {
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !isRoot,
    args: [
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic',
      ...extraArgs,
    ],
  };
}

// Where the page runs the game: in its worker where the browser can (the default), or on the
// page's main thread with WEB_THREAD=main, as a browser without OffscreenCanvas does. Every
// page the tests open gets the choice, and waitForFirstFrame checks that it held.
export const gameThread = process.env.WEB_THREAD === 'main' ? 'main' : 'worker';
async function onChosenThread(context) {
  if (gameThread === 'main') await context.addInitScript(() => { window.gameOnMainThread = true; });
  return context;
}

// Debian's Chromium, headless, WebGL 2 through ANGLE on SwiftShader, no network chatter.
// Playwright adds --no-sandbox unless chromiumSandbox is true; only root needs it.
export async function launchChromium(extraArgs = []) {
  const { chromium } = await loadPlaywright();
  const browser = await chromium.launch(launchOptions(extraArgs));
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => onChosenThread(await newContext(options));
  return browser;
}

// The same with a real profile folder (not incognito), for what Chromium only does there,
// such as judging whether a page can be installed.
export async function launchChromiumProfile(userDataDir, contextOptions = {}) {
  const { chromium } = await loadPlaywright();
  return onChosenThread(await chromium.launchPersistentContext(userDataDir, { ...launchOptions([]), ...contextOptions }));
}

// The site as the game ships it: scripts/serve-web.sh (pre-compressed copies, validators) on
// 127.0.0.1 and a free port. `requests` collects the server's line for each request:
// { method, path, status, coding, bytes } (bytes: the body sent, as encoded).
export async function serveFolder(folder) {
  const child = spawn('bash', [path.join(repoRoot, 'scripts/serve-web.sh'), '0', path.resolve(folder)],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const requests = [];
  let pending = '';
  child.stderr.on('data', (chunk) => {
    pending += chunk;
    const lines = pending.split('\n');
    pending = lines.pop();
    for (const line of lines) {
      const m = line.match(/^serve-web: (\S+) (\S+) (\d+) (\S+) (\d+)$/);
      if (m) requests.push({ method: m[1], path: m[2], status: +m[3], coding: m[4], bytes: +m[5] });
      else if (line.trim()) process.stderr.write(line + '\n');
    }
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/http:\/\/localhost:\d+\//);
      if (m) resolve(m[0]);
    });
    exited.then((code) => reject(new Error(`serve-web.sh ended (${code}) before serving ${folder}`)));
  });
  return {
    url,
    requests,
    close: () => {
      child.kill();
      return exited;
    },
  };
}

// One server for the site and one browser for a whole test file, both closed after its tests.
export function serveSiteForFile(site) {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await serveFolder(site);
    shared.browser = await launchChromium();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// The game's state as the page's debug hook reports it (null before the game runs). The game
// may run in a worker, so the hook answers with a promise (evaluate waits for it).
export const gameState = (page) => page.evaluate(() => window.gameDebug.state());

// Polls `read(page)` until `predicate` holds of its value; fails naming `what`, with the last.
export async function waitFor(page, read, predicate, what, timeout = 90000, pollMs = 100) {
  const deadline = Date.now() + timeout;
  let last = null;
  while (Date.now() < deadline) {
    last = await read(page);
    if (last !== null && last !== undefined && predicate(last)) return last;
    await page.waitForTimeout(pollMs);
  }
  throw new Error(`timed out waiting for ${what}; last: ${JSON.stringify(last)?.slice(0, 2000)}`);
}

// Polls the game's state until `predicate` holds; fails naming `what`, with the last state.
export function waitForGameState(page, predicate, what, timeout = 90000, pollMs = 100) {
  return waitFor(page, gameState, predicate, what, timeout, pollMs);
}

// Waits until no save is on its way to IndexedDB.
export function settleStorage(page, timeout = 10000) {
  return waitFor(page, (p) => p.evaluate(() => window.gameDebug.storageBusy()), (busy) => busy === false,
    'the saves to reach IndexedDB', timeout, 50);
}

// A file into the game's data folder, as an earlier visit would have left it.
export const writeGameFile = (page, file, bytes) => page.evaluate(([f, b]) => window.gameDebug.writeFile(f, b), [file, bytes]);

// A save file as the game's store writes it: the MS-NRBF stream of one boxed System.Int32
// (primitive type 8) or System.Single (11).
function boxedSaveBytes(name, primitiveType, valueBytes) {
  const bytes = [0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0,
    4, 1, 0, 0, 0, name.length, ...Buffer.from(name), 1, 0, 0, 0,
    7, ...Buffer.from('m_value'), 0, primitiveType];
  return [...bytes, ...valueBytes, 11];
}
export function int32SaveBytes(value) {
  const v = Buffer.alloc(4);
  v.writeInt32LE(value);
  return boxedSaveBytes('System.Int32', 8, v);
}
export function singleSaveBytes(value) {
  const v = Buffer.alloc(4);
  v.writeFloatLE(value);
  return boxedSaveBytes('System.Single', 11, v);
}

// Keeps the page's drawing scale fixed: on a slow software renderer the page would step it down
// after a few seconds, and tests that read pixel positions or sizes expect the device's scale.
export async function keepScale(context) {
  await context.addInitScript(() => { window.gameFixedScale = true; });
  return context;
}

export function requireSite(folder) {
  if (!existsSync(path.join(folder, 'index.html')) || !existsSync(path.join(folder, 'game.js'))) {
    throw new Error(`no web build in ${folder}: run bash scripts/build-web.sh`);
  }
}

// Waits until the page reports its first drawn frame, on the thread the tests asked for;
// returns the page's debug numbers.
export async function waitForFirstFrame(page, timeout = 30000) {
  await page.waitForFunction(() => window.gameDebug && window.gameDebug.firstFrameMs !== null,
    null, { timeout });
  const figures = await page.evaluate(() => ({ firstFrameMs: window.gameDebug.firstFrameMs, thread: window.gameDebug.thread }));
  if (figures.thread !== gameThread) throw new Error(`the game runs on the ${figures.thread} thread, not the ${gameThread} one`);
  return figures;
}

// A finger on the page, through the DevTools protocol: real touch events, as a phone sends.
export async function touchscreen(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })),
  });
  return {
    down: (x, y) => send('touchStart', [[x, y]]),
    move: (x, y) => send('touchMove', [[x, y]]),
    up: () => send('touchEnd', []),
    async drag(from, to, steps = 10, stepDelayMs = 16) {
      await send('touchStart', [from]);
      for (let i = 1; i <= steps; ++i) {
        const t = i / steps;
        await send('touchMove', [[from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]]);
        await page.waitForTimeout(stepDelayMs);
      }
    },
    detach: () => cdp.detach(),
  };
}

// Headless Chromium never hides a tab by itself (not even a minimised window or a tab in the
// background), so this flips the page's own visibility and sends the event a real tab switch
// sends.
export function setPageHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}
