// The web build's frame in real play on a phone page: a 390 x 844 page at device scale 3 (--scale) with
// real touch events, the run started by a tap and steered across the track by swipes until the
// level ends or the play time is up. For each site and each multisampling choice it prints the
// frame's own work (from the frame's start to its end, the game's step and its draw calls: what
// the worker's or the page's thread spends) and the time between stepped frames (what the
// player sees; here it also holds the software renderer's drawing, so multisampling's cost
// shows there), median, 90th percentile and mean, over several rounds by turns; and the wasm
// memory at the end of each play (the heap the allocator grew to).
//   node bench/web/frame_bench.mjs [SITE[=LABEL]]... [--rounds N] [--seconds S]
//                                   [--antialias on|off|both] [--thread worker|main] [--scale S]
// SITE defaults to build/web/site. Several sites are measured by turns (an -Oz and an -O2
// build, say), so a change in the machine's load touches all of them alike.
import path from 'node:path';

import { launchChromium, repoRoot, requireSite, serveFolder, skipUnlessBrowserStack } from '../../tests/browser/harness.mjs';
import { loadAverage, quantile, startRunOnPhone, swipe } from './phone_play.mjs';

const args = process.argv.slice(2);
const sites = [];
let rounds = 3;
let seconds = 8;
let antialias = 'both';
let thread = 'worker';
let scale = 3;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--rounds') rounds = Math.max(1, parseInt(args[++i], 10) || rounds);
  else if (args[i] === '--seconds') seconds = Math.max(1, parseFloat(args[++i]) || seconds);
  else if (args[i] === '--antialias') antialias = args[++i];
  else if (args[i] === '--thread') thread = args[++i] === 'main' ? 'main' : 'worker';
  else if (args[i] === '--scale') scale = Math.max(1, parseFloat(args[++i]) || scale);
  else {
    const [folder, label] = args[i].split('=');
    sites.push({ folder: path.resolve(folder), label: label || path.basename(path.resolve(folder)) });
  }
}
if (!sites.length) sites.push({ folder: path.join(repoRoot, 'build/web/site'), label: 'this build' });
const choices = antialias === 'on' ? [true] : antialias === 'off' ? [false] : [true, false];

// Frames before this long after the tap are left out: the level's start (the enemy pool's
// copies are built in slices then) is not the frame of play.
const SETTLE_MS = 1000;

const mean = (values) => values.reduce((t, v) => t + v, 0) / Math.max(1, values.length);

skipUnlessBrowserStack({ needEmcc: false });
for (const site of sites) requireSite(site.folder);

// One play: a fresh phone page, a tap to start, then full-width swipes until the time is up or
// the level is over. Returns the frames of play (after SETTLE_MS) and where the game ran.
async function play(browser, url, withAntialias) {
  const { context, page, touch } = await startRunOnPhone(browser, url, scale,
    [[(aa) => { window.gameAntialias = aa; }, withAntialias]]);
  const startedAt = Date.now();
  const before = (await page.evaluate(() => window.gameDebug.frames())).workMs.length;
  let settledAt = null;
  let x = 195;
  let direction = 1;
  let phase = 'Running';
  while (Date.now() - startedAt < seconds * 1000 + SETTLE_MS) {
    if (settledAt === null && Date.now() - startedAt >= SETTLE_MS) {
      settledAt = (await page.evaluate(() => window.gameDebug.frames())).workMs.length;
    }
    // A full-width swipe at a phone's touch rate, then the other way.
    x = await swipe(touch, x, direction);
    direction = -direction;
    const s = await page.evaluate(() => window.gameDebug.state());
    phase = s && s.phase;
    if (phase !== 'Running') break;
  }
  const frames = await page.evaluate(() => window.gameDebug.frames());
  const thread = await page.evaluate(() => window.gameDebug.thread);
  const state = await page.evaluate(() => window.gameDebug.state());
  await context.close();
  const from = settledAt === null ? before : settledAt;
  return {
    work: frames.workMs.slice(from), gap: frames.gapMs.slice(from), antialias: frames.antialias,
    thread, phase, screen: state && state.screen, heapBytes: frames.heapBytes,
  };
}

console.log(`frame bench: ${sites.map((s) => `${s.label} (${s.folder})`).join(', ')}; ${rounds} rounds of ` +
  `${seconds} s of play each, ${thread} thread; load average ${loadAverage()}`);
const servers = [];
for (const site of sites) servers.push(await serveFolder(site.folder));
const browser = await launchChromium();
const results = sites.map(() => choices.map(() => ({ work: [], gap: [], rounds: [], heap: [] })));
let screen = null;
try {
  for (let r = 0; r < rounds; ++r) {
    for (let s = 0; s < sites.length; ++s) {
      for (let c = 0; c < choices.length; ++c) {
        const url = servers[s].url + (thread === 'main' ? '?thread=main' : '');
        const p = await play(browser, url, choices[c]);
        if (p.antialias !== choices[c]) throw new Error(`${sites[s].label}: multisampling ${p.antialias}, asked ${choices[c]}`);
        if (p.thread !== thread) throw new Error(`${sites[s].label}: the game ran on the ${p.thread} thread`);
        if (!p.work.length) throw new Error(`${sites[s].label}: no frames of play measured (the level ended at once?)`);
        screen = p.screen;
        const slot = results[s][c];
        slot.work.push(...p.work);
        slot.gap.push(...p.gap);
        slot.rounds.push({ median: quantile(p.work, 0.5), frames: p.work.length, phase: p.phase });
        slot.heap.push(p.heapBytes);
      }
    }
  }
} finally {
  await browser.close();
  for (const server of servers) await server.close();
}

const figures = (values) => `median ${quantile(values, 0.5).toFixed(2)} ms, p90 ${quantile(values, 0.9).toFixed(2)} ms, ` +
  `mean ${mean(values).toFixed(2)} ms`;
console.log(`drawing buffer ${screen ? screen.join(' x ') : '?'} px (device scale ${scale}), headless Chromium, WebGL 2 on ` +
  'SwiftShader (the CPU): a desktop machine\'s figures, not a phone\'s');
for (let s = 0; s < sites.length; ++s) {
  for (let c = 0; c < choices.length; ++c) {
    const slot = results[s][c];
    const label = `${sites[s].label}, multisampling ${choices[c] ? 'on' : 'off'}`;
    console.log(`${label}: frame work ${figures(slot.work)}; between frames ${figures(slot.gap)}; ` +
      `${slot.work.length} frames; round medians ${slot.rounds.map((x) => x.median.toFixed(2)).join(' ')} ms; ` +
      `wasm memory at the end ${slot.heap.map((b) => (b / 1048576).toFixed(1)).join(' ')} MB`);
  }
  if (choices.length === 2) {
    const on = results[s][0], off = results[s][1];
    console.log(`${sites[s].label}: multisampling costs ${((quantile(on.work, 0.5) / quantile(off.work, 0.5) - 1) * 100).toFixed(0)} % ` +
      `of the frame's work and ${((quantile(on.gap, 0.5) / quantile(off.gap, 0.5) - 1) * 100).toFixed(0)} % of the time between frames (medians)`);
  }
}
if (sites.length > 1) {
  for (let c = 0; c < choices.length; ++c) {
    const base = quantile(results[0][c].work, 0.5);
    for (let s = 1; s < sites.length; ++s) {
      console.log(`multisampling ${choices[c] ? 'on' : 'off'}: ${sites[s].label} / ${sites[0].label} frame work (medians) ` +
        `${(quantile(results[s][c].work, 0.5) / base).toFixed(3)}`);
    }
  }
}
console.log(`load average ${loadAverage()}`);
