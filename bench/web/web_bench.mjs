// Web build figures: what a first visit downloads (every file of the service worker's list,
// each as gzip -9 and as the brotli copy the build writes) and the time from navigation to the
// first drawn frame in headless Chromium on localhost.
//   node bench/web/web_bench.mjs [SITE_FOLDER] [--runs N]
// SITE_FOLDER defaults to build/web/site (bash scripts/build-web.sh builds it).
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  launchChromium, repoRoot, requireSite, serveFolder, skipUnlessBrowserStack, waitForFirstFrame,
} from '../../tests/browser/harness.mjs';

const SIZE_TARGET_BYTES = 300 * 1024;
const FIRST_FRAME_TARGET_MS = 1000;

const args = process.argv.slice(2);
let runs = 10;
let site = path.join(repoRoot, 'build/web/site');
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs') runs = Math.max(1, parseInt(args[++i], 10) || runs);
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

skipUnlessBrowserStack({ needEmcc: false });
requireSite(site);

// The files a first visit fetches: the service worker's list ('./' is index.html) and sw.js.
const list = readFileSync(path.join(site, 'sw.js'), 'utf8').match(/FILES\s*=\s*\[([^\]]*)\]/);
const names = [...new Set([...(list ? list[1].matchAll(/'([^']+)'/g) : [])]
  .map((m) => (m[1] === './' ? 'index.html' : m[1])))];
names.push('sw.js');

console.log(`web bench: ${site}`);
let totalGzip = 0;
let totalBrotli = 0;
for (const name of names) {
  const file = path.join(site, name);
  if (!existsSync(file)) {
    console.log(`  ${name.padEnd(22)} (none)`);
    continue;
  }
  const raw = statSync(file).size;
  // An already compressed file (the PNG icons) is served as it is.
  const packed = /\.png$/.test(name) ? raw : Math.min(raw, gzipSize(file));
  const brotli = existsSync(file + '.br') ? statSync(file + '.br').size : packed;
  totalGzip += packed;
  totalBrotli += brotli;
  console.log(`  ${name.padEnd(22)} ${kb(raw).padStart(8)} KB raw  ${kb(packed).padStart(8)} KB gzip -9  ${kb(brotli).padStart(8)} KB brotli`);
}
console.log(`first visit, every file once: ${kb(totalGzip)} KB with gzip -9, ${kb(totalBrotli)} KB with brotli; ` +
  `target <= ${kb(SIZE_TARGET_BYTES)} KB with gzip: ${totalGzip <= SIZE_TARGET_BYTES ? 'met' : 'MISSED'}`);

const server = await serveFolder(site);
const browser = await launchChromium();
const cold = [];
const warm = [];
try {
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
    const page = await context.newPage();
    await page.goto(server.url);
    cold.push((await waitForFirstFrame(page)).firstFrameMs);
    // Second visit: the service worker serves every file from its cache.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    warm.push((await waitForFirstFrame(page)).firstFrameMs);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
const line = (label, values) => `${label}: median ${median(values).toFixed(0)} ms, ` +
  `min ${Math.min(...values).toFixed(0)} ms, max ${Math.max(...values).toFixed(0)} ms over ${values.length} runs`;
console.log(line('first frame after navigation, fresh profile', cold));
console.log(line('first frame after navigation, reload (cached)', warm));
console.log(`first frame target <= ${FIRST_FRAME_TARGET_MS} ms (median, fresh profile): ${median(cold) <= FIRST_FRAME_TARGET_MS ? 'met' : 'MISSED'}`);
