// Shared pieces of the browser tests and the web benchmark: finding Debian's Chromium,
// launching it headless with WebGL 2 on SwiftShader, and serving a built site on localhost.
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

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

// Debian's Chromium, headless, WebGL 2 through ANGLE on SwiftShader, no network chatter.
// Playwright adds --no-sandbox unless chromiumSandbox is true; only root needs it.
export async function launchChromium(extraArgs = []) {
  const { chromium } = await loadPlaywright();
  return chromium.launch(launchOptions(extraArgs));
}

// The same with a real profile folder (not incognito), for what Chromium only does there,
// such as judging whether a page can be installed.
export async function launchChromiumProfile(userDataDir, contextOptions = {}) {
  const { chromium } = await loadPlaywright();
  return chromium.launchPersistentContext(userDataDir, { ...launchOptions([]), ...contextOptions });
}

const MIME = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
  '.png': 'image/png', '.svg': 'image/svg+xml',
};

// A static server for one folder on 127.0.0.1 and a free port. Paths never leave the folder.
export async function serveFolder(folder) {
  const root = path.resolve(folder);
  const server = createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    if (!file.startsWith(root + path.sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': MIME[path.extname(file)] || 'application/octet-stream',
      'Content-Length': statSync(file).size,
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://localhost:${port}/`,
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
  };
}

export function requireSite(folder) {
  if (!existsSync(path.join(folder, 'index.html')) || !existsSync(path.join(folder, 'game.js'))) {
    throw new Error(`no web build in ${folder}: run bash scripts/build-web.sh`);
  }
}

// Waits until the page reports its first drawn frame; returns the page's debug numbers.
export async function waitForFirstFrame(page, timeout = 30000) {
  await page.waitForFunction(() => window.gameDebug && window.gameDebug.firstFrameMs !== null,
    null, { timeout });
  return page.evaluate(() => ({ firstFrameMs: window.gameDebug.firstFrameMs }));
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
