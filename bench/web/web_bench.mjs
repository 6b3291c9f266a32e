// Web build figures: what a first visit downloads (every file of the service worker's list,
// each as gzip -9 and as the brotli copy the build writes; the levels fetched later listed
// apart), the time from navigation to the first drawn frame in headless Chromium on
// localhost, and the native headless runner's time to its first frame beside it.
//   node bench/web/web_bench.mjs [SITE_FOLDER] [--runs N] [--before SITE_FOLDER] [--native RUNNER]
// SITE_FOLDER defaults to build/web/site (bash scripts/build-web.sh builds it). --before puts
// an older build's figures beside this one's, measured by turns in the same run. RUNNER
// defaults to build/release/app/headless/smashrunner-headless where it is built.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  launchChromium, repoRoot, requireSite, serveFolder, skipUnlessBrowserStack,
} from '../../tests/browser/harness.mjs';

const SIZE_TARGET_BYTES = 300 * 1024;
const FIRST_FRAME_TARGET_MS = 1000;

const args = process.argv.slice(2);
let runs = 10;
let site = path.join(repoRoot, 'build/web/site');
let before = null;
let native = path.join(repoRoot, 'build/release/app/headless/smashrunner-headless');
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs') runs = Math.max(1, parseInt(args[++i], 10) || runs);
  else if (args[i] === '--before') before = path.resolve(args[++i]);
  else if (args[i] === '--native') native = path.resolve(args[++i]);
  else site = path.resolve(args[i]);
}

function gzipSize(file) {
  // The real gzip -9 where there is one (the figure the target names), else zlib at level 9.
  try {
    return execFileSync('gzip', ['-9', '-c', file], { maxBuffer: 1 << 28 }).length;
  } catch {
    return gzipSync(readFileSync(file), { level: 9 }).length;
  }
}

const kb = (bytes) => (bytes / 1024).toFixed(1);
const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const loadAverage = () => os.loadavg().map((v) => v.toFixed(2)).join(' ');

skipUnlessBrowserStack({ needEmcc: false });
requireSite(site);
if (before) requireSite(before);

// Every file of a site with its sizes: the first visit's (the service worker's list, './'
// being index.html, and sw.js) and the ones fetched later (the rest under Resources/).
function siteFiles(folder) {
  const list = readFileSync(path.join(folder, 'sw.js'), 'utf8').match(/FILES\s*=\s*\[([^\]]*)\]/);
  const first = [...new Set([...(list ? list[1].matchAll(/'([^']+)'/g) : [])]
    .map((m) => (m[1] === './' ? 'index.html' : m[1])))];
  first.push('sw.js');
  const later = [];
  const walk = (rel) => {
    const dir = path.join(folder, rel);
    if (!existsSync(dir)) return;
    for (const name of readdirSync(dir).sort()) {
      const r = path.posix.join(rel, name);
      if (statSync(path.join(folder, r)).isDirectory()) walk(r);
      else if (!/\.(gz|br)$/.test(name) && !first.includes(r)) later.push(r);
    }
  };
  walk('Resources');
  const sizes = (name) => {
    const file = path.join(folder, name);
    if (!existsSync(file)) return null;
    const raw = statSync(file).size;
    // An already compressed file (the PNG icons) is served as it is.
    const gzip = /\.png$/.test(name) ? raw : Math.min(raw, gzipSize(file));
    const brotli = existsSync(file + '.br') ? statSync(file + '.br').size : gzip;
    return { raw, gzip, brotli };
  };
  return { first: first.map((name) => ({ name, ...sizes(name) })), later: later.map((name) => ({ name, ...sizes(name) })) };
}

const sum = (files, key) => files.reduce((t, f) => t + (f[key] || 0), 0);
const now = siteFiles(site);
const old = before ? siteFiles(before) : null;
const cell = (f) => (f && f.raw !== null && f.raw !== undefined
  ? `${kb(f.raw).padStart(7)} raw ${kb(f.gzip).padStart(6)} gzip ${kb(f.brotli).padStart(6)} br` : `${'(none)'.padStart(32)}`);
console.log(`web bench: ${site}${before ? `, beside ${before}` : ''}; load average ${loadAverage()}`);
console.log(`  first visit, per file (KB)${before ? '                before                        this build' : ''}`);
const names = [...new Set([...(old ? old.first.map((f) => f.name) : []), ...now.first.map((f) => f.name)])];
for (const name of names) {
  const a = old && old.first.find((f) => f.name === name);
  const b = now.first.find((f) => f.name === name);
  console.log(`  ${name.padEnd(22)} ${old ? cell(a) + '   ' : ''}${cell(b)}`);
}
const totals = (files) => `${kb(sum(files, 'gzip'))} KB with gzip -9, ${kb(sum(files, 'brotli'))} KB with brotli`;
if (old) console.log(`before: first visit, every file once: ${totals(old.first)}`);
const totalGzip = sum(now.first, 'gzip');
console.log(`first visit, every file once: ${totals(now.first)}; ` +
  `target <= ${kb(SIZE_TARGET_BYTES)} KB with gzip: ${totalGzip <= SIZE_TARGET_BYTES ? 'met' : 'MISSED'}`);
if (now.later.length) {
  console.log(`fetched when first played, not in the first visit: ${now.later.length} files, ${totals(now.later)} ` +
    `(each ${kb(Math.min(...now.later.map((f) => f.gzip)))} to ${kb(Math.max(...now.later.map((f) => f.gzip)))} KB with gzip)`);
}

// The native build's start-up: the headless runner from process start to its first frame and
// exit, each run with a fresh data folder.
function nativeFirstFrames(runner) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const data = mkdtempSync(path.join(os.tmpdir(), 'webbench-native-'));
    const start = process.hrtime.bigint();
    const r = spawnSync(runner, ['--seed', '1', '--frames', '1', '--data-dir', data], { stdio: 'ignore' });
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    rmSync(data, { recursive: true, force: true });
    if (r.status !== 0) return null;
    times.push(ms);
  }
  return times;
}

// The ways a page can run the game: in a worker where the browser can (the page's own
// choice), and on the main thread, which ?thread=main forces.
const PATHS = [{ label: 'worker', query: '' }, { label: 'main thread', query: '?thread=main' }];

// The page's first frame and the thread that drew it (a build from before the worker has
// no thread figure: it ran on the main thread).
async function firstFrame(page) {
  await page.waitForFunction(() => window.gameDebug && window.gameDebug.firstFrameMs !== null, null, { timeout: 60000 });
  return page.evaluate(() => ({ ms: window.gameDebug.firstFrameMs, thread: window.gameDebug.thread || 'main' }));
}

async function pageFirstFrames(browser, url) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  await page.goto(url);
  const cold = await firstFrame(page);
  // Second visit: the service worker serves every file from its cache.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  const warm = await firstFrame(page);
  await context.close();
  return { cold: cold.ms, warm: warm.ms, thread: cold.thread };
}

const line = (label, values) => `${label}: median ${median(values).toFixed(0)} ms, ` +
  `min ${Math.min(...values).toFixed(0)} ms, max ${Math.max(...values).toFixed(0)} ms over ${values.length} runs`;

if (existsSync(native)) {
  const times = nativeFirstFrames(native);
  console.log(times ? line(`native: headless runner, process start to first frame and exit (${native})`, times)
    : `native: ${native} did not run`);
} else {
  console.log(`native: no headless runner at ${native} (cmake --build --preset release), not measured`);
}

const servers = [await serveFolder(site)];
if (before) servers.unshift(await serveFolder(before));
const browser = await launchChromium();
const results = servers.map(() => PATHS.map(() => ({ cold: [], warm: [] })));
try {
  // By turns, so a change in the machine's load touches both builds alike.
  for (let i = 0; i < runs; ++i) {
    for (let s = 0; s < servers.length; ++s) {
      for (let p = 0; p < PATHS.length; ++p) {
        const r = await pageFirstFrames(browser, servers[s].url + PATHS[p].query);
        results[s][p].cold.push(r.cold);
        results[s][p].warm.push(r.warm);
        results[s][p].thread = r.thread;
      }
    }
  }
} finally {
  await browser.close();
  for (const server of servers) await server.close();
}
for (let s = 0; s < servers.length; ++s) {
  const who = servers.length > 1 ? (s === 0 ? 'before, ' : 'this build, ') : '';
  for (let p = 0; p < PATHS.length; ++p) {
    const label = `${who}${PATHS[p].label} (drawn on the ${results[s][p].thread} thread)`;
    console.log(line(`${label}: first frame after navigation, fresh profile`, results[s][p].cold));
    console.log(line(`${label}: first frame after navigation, reload (cached)`, results[s][p].warm));
  }
}
const mine = results[servers.length - 1][0].cold;
console.log(`first frame target <= ${FIRST_FRAME_TARGET_MS} ms (median, fresh profile, ${PATHS[0].label}): ` +
  `${median(mine) <= FIRST_FRAME_TARGET_MS ? 'met' : 'MISSED'}; load average ${loadAverage()}`);
