// How fast the phone page answers a finger: a 390 x 844 page at device scale 3 with real touch
// events (the DevTools protocol's Input.dispatchTouchEvent), the run started by a tap and
// steered across the track by swipes through its gates and enemies until the level ends or the
// play time is up. Over every touch event of play it prints median, 90th percentile and max of:
//   - input to answer: from the touch's own time stamp (the browser stamps it as the DevTools
//     dispatch reaches it, as a phone's screen does) to the start of the animation frame after
//     the frame that first used it: the browser grants the game's next frame once the last one
//     is drawn, so that is when the answer is on screen (the soonest). Its parts: the hand-over
//     (stamp to the game's thread having it), the wait (to the start of the frame that used it)
//     and the frame (its work, drawing and presenting). All on performance.timeOrigin + now(),
//     the clock the page and its worker share.
//   - the page's own handling, from Event Timing (type 'event', durationThreshold 16: only
//     events slower than that are reported; Chromium rounds durations to 8 ms): input delay,
//     processing and presentation delay of touchstart / touchend and their pointer events,
//     what INP is made of.
// Each with the game in its worker and on the page's thread (?thread=main), each without CPU
// throttling and with Emulation.setCPUThrottlingRate 4 (Lighthouse's phone), all by turns.
// Chromium slows only the page's thread so (it refuses the call for a worker): in its worker
// the game keeps this machine's speed, as it does under Lighthouse.
//   node bench/web/input_bench.mjs [SITE[=LABEL]]... [--rounds N] [--seconds S]
//                                  [--thread worker|main|both] [--throttle 1|4|both] [--scale S]
// SITE defaults to build/web/site; several sites (an old build and this one) are played by
// turns, so the machine's load touches them alike.
import os from 'node:os';
import path from 'node:path';

import { launchChromium, repoRoot, requireSite, serveFolder, skipUnlessBrowserStack } from '../../tests/browser/harness.mjs';
import { loadAverage, quantile, startRunOnPhone, swipe } from './phone_play.mjs';

const args = process.argv.slice(2);
const sites = [];
let rounds = 2;
let seconds = 8;
let threads = ['worker', 'main'];
let throttles = [1, 4];
let scale = 3;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--rounds') rounds = Math.max(1, parseInt(args[++i], 10) || rounds);
  else if (args[i] === '--seconds') seconds = Math.max(1, parseFloat(args[++i]) || seconds);
  else if (args[i] === '--thread') { const t = args[++i]; threads = t === 'both' ? ['worker', 'main'] : [t === 'main' ? 'main' : 'worker']; }
  else if (args[i] === '--throttle') { const t = args[++i]; throttles = t === 'both' ? [1, 4] : [Math.max(1, parseFloat(t) || 1)]; }
  else if (args[i] === '--scale') scale = Math.max(1, parseFloat(args[++i]) || scale);
  else {
    const [folder, label] = args[i].split('=');
    sites.push({ folder: path.resolve(folder), label: label || path.basename(path.resolve(folder)) });
  }
}
if (!sites.length) sites.push({ folder: path.join(repoRoot, 'build/web/site'), label: 'this build' });

// Touches before this long after the starting tap are left out: the level's start builds the
// enemy pool's copies in slices, which is not the frame of play.
const SETTLE_MS = 1000;
const TOUCH_EVENTS = new Set(['touchstart', 'touchend', 'pointerdown', 'pointerup', 'click']);


skipUnlessBrowserStack({ needEmcc: false });
for (const site of sites) requireSite(site.folder);

// Event Timing on the page from its start; kept on window for the benchmark to read.
function observeEventTiming(names) {
  window.inputBenchEntries = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      if (!names.includes(e.name)) continue;
      window.inputBenchEntries.push({ name: e.name, startTime: e.startTime, duration: e.duration,
        processingStart: e.processingStart, processingEnd: e.processingEnd });
    }
  }).observe({ type: 'event', durationThreshold: 16, buffered: true });
}

// Each touch event the game used, with when its answer showed: {at, came, used, shown}.
function answers(reply, from) {
  const ticks = reply.ticks;
  if (!Array.isArray(ticks)) throw new Error('the game of this site does not say when its frames began (a build older than this benchmark)');
  const out = [];
  for (const e of reply.events) {
    if (e.at < from) continue;
    const shown = ticks.find((t) => t > e.used);
    if (shown !== undefined) out.push({ at: e.at, came: e.came, used: e.used, shown });
  }
  return out;
}

// One play on a fresh phone page. Returns its touches' answers and the page's Event Timing.
async function play(browser, url, throttle) {
  // Slowed for play only: loading is Lighthouse's business.
  const { context, page, touch } = await startRunOnPhone(browser, url, scale, [[observeEventTiming, [...TOUCH_EVENTS]]],
    async (cdp) => { if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle }); });
  const startedAt = Date.now();
  const from = await page.evaluate(() => performance.timeOrigin + performance.now()) + SETTLE_MS;
  const seen = new Map();
  let touches = 0;  // dispatched after the settling time, a swipe's start, moves and end
  let swipes = 0;
  let x = 195;
  let direction = 1;
  let phase = 'Running';
  const collect = async () => {
    const reply = await page.evaluate(() => window.gameDebug.input());
    for (const a of answers(reply, from)) seen.set(`${a.at} ${a.came}`, a);
    return reply;
  };
  while (Date.now() - startedAt < seconds * 1000 + SETTLE_MS) {
    // A full-width swipe at a phone's touch rate, then the other way.
    x = await swipe(touch, x, direction);
    if (Date.now() - startedAt >= SETTLE_MS) { touches += 22; swipes += 1; }
    direction = -direction;
    await collect();
    const s = await page.evaluate(() => window.gameDebug.state());
    phase = s && s.phase;
    if (phase !== 'Running') break;
  }
  // The last touches' frames are shown by the frames after them.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const reply = await collect();
  const timing = await page.evaluate(() => ({ origin: performance.timeOrigin, entries: window.inputBenchEntries }));
  const thread = await page.evaluate(() => window.gameDebug.thread);
  await context.close();
  const ticks = reply.ticks;
  const tickGaps = ticks.slice(1).map((t, i) => t - ticks[i]);
  return {
    answers: [...seen.values()], thread, phase, touches, swipes, tickGaps,
    entries: timing.entries.filter((e) => e.startTime + timing.origin >= from),
  };
}

console.log(`input bench: ${sites.map((s) => `${s.label} (${s.folder})`).join(', ')}; ${rounds} rounds of ` +
  `${seconds} s of play each; threads ${threads.join(', ')}; CPU throttling ${throttles.map((t) => `${t}x`).join(', ')}; ` +
  `device scale ${scale}; load average ${loadAverage()} on ${os.cpus().length} cores`);
const servers = [];
for (const site of sites) servers.push(await serveFolder(site.folder));
const browser = await launchChromium();
const cases = [];
for (const site of sites) for (const thread of threads) for (const throttle of throttles) {
  cases.push({ site, server: null, thread, throttle, answers: [], entries: [], touches: 0, swipes: 0, tickGaps: [], phases: [], load: [] });
}
cases.forEach((c) => { c.server = servers[sites.indexOf(c.site)]; });
try {
  for (let r = 0; r < rounds; ++r) {
    for (const c of cases) {
      const p = await play(browser, c.server.url + (c.thread === 'main' ? '?thread=main' : ''), c.throttle);
      if (p.thread !== c.thread) throw new Error(`${c.site.label}: the game ran on the ${p.thread} thread, not the ${c.thread} one`);
      if (!p.answers.length) throw new Error(`${c.site.label}: no touch of play was used by a frame (the level ended at once?)`);
      c.answers.push(...p.answers);
      c.entries.push(...p.entries);
      c.touches += p.touches;
      c.swipes += p.swipes;
      c.tickGaps.push(...p.tickGaps);
      c.phases.push(p.phase);
      c.load.push(os.loadavg()[0]);
    }
  }
} finally {
  await browser.close();
  for (const server of servers) await server.close();
}

const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)}` : '-');
const figures = (values) => `${ms(quantile(values, 0.5))} / ${ms(quantile(values, 0.9))} / ${ms(Math.max(...values))} ms`;
console.log('median / 90th percentile / max; headless Chromium, WebGL 2 on SwiftShader (drawn by this machine\'s CPU, ' +
  'not a phone\'s GPU); CPU throttling slows the page\'s thread only, not the game\'s worker');
for (const c of cases) {
  const a = c.answers;
  const interactions = c.entries.filter((e) => e.name === 'touchstart' || e.name === 'touchend');
  const handling = (list) => (list.length
    ? `input delay ${figures(list.map((e) => e.processingStart - e.startTime))}, processing ` +
      `${figures(list.map((e) => e.processingEnd - e.processingStart))}, presentation delay ` +
      `${figures(list.map((e) => e.startTime + e.duration - e.processingEnd))}, duration ${figures(list.map((e) => e.duration))}`
    : 'none');
  console.log(`${c.site.label}, game on the ${c.thread} thread, CPU ${c.throttle}x (load ${c.load.map((l) => l.toFixed(0)).join(' ')}):`);
  console.log(`  input to answer ${figures(a.map((e) => e.shown - e.at))} over the ${a.length} touch events that reached ` +
    `the game of ${c.touches} sent (the browser merges moves that wait) ` +
    `(hand-over ${figures(a.map((e) => e.came - e.at))}; wait for a frame ${figures(a.map((e) => e.used - e.came))}; ` +
    `frame to screen ${figures(a.map((e) => e.shown - e.used))}); between animation frames ${figures(c.tickGaps)}; ` +
    `plays ended ${c.phases.join(', ')}`);
  console.log(`  the page's handling (Event Timing, >= 16 ms): touchstart / touchend: ${interactions.length} of ` +
    `${c.swipes * 2}: ${handling(interactions)}`);
  const pointers = c.entries.filter((e) => e.name !== 'touchstart' && e.name !== 'touchend');
  console.log(`  pointerdown / pointerup / click: ${pointers.length}: ${handling(pointers)}`);
}
console.log(`load average ${loadAverage()}`);
