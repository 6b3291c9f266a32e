// Web build figures: download size (wasm + js + data, each gzip -9) and the time from
// navigation to the first drawn frame in headless Chromium on localhost.
//   node bench/web/web_bench.mjs [SITE_FOLDER] [--runs N]
// SITE_FOLDER defaults to build/web/site (bash scripts/build-web.sh builds it).
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  launchChromium, repoRoot, requireSite, serveFolder, skipUnlessBrowserStack, waitForFirstFrame,
} from '../../tests/browser/harness.mjs';

const SIZE_TARGET_BYTES = 500 * 1024;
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

console.log(`web bench: ${site}`);
// A figure on a busy machine means little without the load beside it; this is a localhost
// browser (headless Chromium, software WebGL), not a phone.
console.log(`web bench: load average ${os.loadavg().map((v) => v.toFixed(2)).join(' ')} (1, 5, 15 min)`);
let total = 0;
for (const name of ['game.wasm', 'game.js', 'game.data']) {
  const file = path.join(site, name);
  if (!existsSync(file)) {
    console.log(`  ${name.padEnd(10)} (none)`);
    continue;
  }
  const raw = readFileSync(file).length;
  const packed = gzipSize(file);
  total += packed;
  console.log(`  ${name.padEnd(10)} ${kb(raw).padStart(8)} KB raw  ${kb(packed).padStart(8)} KB gzip -9`);
}
console.log(`download (wasm + js + data, gzip -9): ${kb(total)} KB; target <= ${kb(SIZE_TARGET_BYTES)} KB: ${total <= SIZE_TARGET_BYTES ? 'met' : 'MISSED'}`);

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
