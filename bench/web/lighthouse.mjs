// Lighthouse's audit of the served web build: the four category scores and the load metrics,
// with Lighthouse's mobile preset and its simulated throttling (a mid-range phone on a slow
// 4G link, CPU slowed 4x), in Debian's Chromium. A benchmark: it prints, it asserts nothing.
//   npm ci --prefix bench/web                      (once: Lighthouse 12.2.3, pinned)
//   node bench/web/lighthouse.mjs [SITE_FOLDER ...] [--runs N] [--url URL] [--no-floor]
// SITE_FOLDER defaults to build/web/site, served by scripts/serve-web.sh on a free port; --url
// audits a server that is already running instead. Several folders (an older build beside this
// one) are audited in turns, run 1 of each, then run 2 of each, so that they meet the same load.
//
// Every invocation also audits a floor page of its own: a WebGL 2 canvas handed to a worker as
// an OffscreenCanvas and cleared there every frame, the least a page that draws with WebGL
// can cost. The game can come close to it, not beat it; the gap is what the game costs.
//
// The simulation starts from what the page really did on this machine, so its CPU figures grow
// with the machine's load: the load average is printed beside every run.
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { serveFolder } from '../../tests/browser/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

const args = process.argv.slice(2);
let runs = 3;
let url = null;
let floor = true;
const sites = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs') runs = Math.max(1, parseInt(args[++i], 10) || runs);
  else if (args[i] === '--url') url = args[++i];
  else if (args[i] === '--no-floor') floor = false;
  else sites.push(path.resolve(args[i]));
}
if (!sites.length && !url) sites.push(path.join(repoRoot, 'build/web/site'));

// The floor page: a title, and a canvas cleared in a worker every frame.
function writeFloorSite() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'lighthouse-floor-'));
  writeFileSync(path.join(dir, 'index.html'), `<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="description" content="A WebGL 2 canvas cleared in a worker: the floor of the game's page.">
<link rel="icon" href="data:,">
<title>Floor</title>
<style>html,body{margin:0;height:100%;background:#4aa8e8;font-family:sans-serif}
canvas{position:fixed;inset:0;width:100%;height:100%}h1{position:relative;color:#fff;margin:0;padding:40vh 0 0;text-align:center}</style>
</head><body><canvas id="c"></canvas><h1>Floor</h1><script src="floor.js"></script></body></html>
`);
  writeFileSync(path.join(dir, 'floor.js'), `'use strict';
var c = document.getElementById('c');
var ratio = Math.min(window.devicePixelRatio || 1, 3);
var offscreen = c.transferControlToOffscreen();
offscreen.width = Math.round(innerWidth * ratio);
offscreen.height = Math.round(innerHeight * ratio);
var w = new Worker('floor-worker.js');
w.postMessage(offscreen, [offscreen]);
`);
  writeFileSync(path.join(dir, 'floor-worker.js'), `'use strict';
onmessage = function (e) {
  var gl = e.data.getContext('webgl2');
  var frame = function (t) {
    gl.clearColor(0.3, 0.6, 0.9 + 0.1 * Math.sin(t / 500), 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
};
`);
  return dir;
}

async function loadLighthouse() {
  const require = createRequire(path.join(here, 'package.json'));
  try {
    const lighthouse = (await import(pathToFileURL(require.resolve('lighthouse')))).default;
    const launcher = await import(pathToFileURL(require.resolve('chrome-launcher')));
    return { lighthouse, launcher };
  } catch {
    console.log('SKIP: Lighthouse is not installed: run npm ci --prefix bench/web');
    process.exit(77);
  }
}

const load = () => os.loadavg().map((v) => v.toFixed(1)).join(' ');
const median = (values) => {
  const s = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const CATEGORIES = [['performance', 'performance'], ['accessibility', 'accessibility'],
  ['best-practices', 'best practices'], ['seo', 'SEO']];
const METRICS = [['first-contentful-paint', 'FCP', 'ms'], ['largest-contentful-paint', 'LCP', 'ms'],
  ['total-blocking-time', 'TBT', 'ms'], ['interactive', 'TTI', 'ms'], ['speed-index', 'SI', 'ms'],
  ['total-byte-weight', 'transfer', 'KB']];

function figures(lhr) {
  const f = {};
  for (const [id] of CATEGORIES) f[id] = lhr.categories[id]?.score ?? NaN;
  for (const [id, , unit] of METRICS) {
    const v = lhr.audits[id]?.numericValue;
    f[id] = v === undefined ? NaN : unit === 'KB' ? v / 1024 : v;
  }
  f.lcpError = lhr.audits['largest-contentful-paint']?.errorMessage || '';
  // The longest main-thread tasks, as the simulation stretched them: what the TBT is made of.
  f.longTasks = (lhr.audits['long-tasks']?.details?.items || [])
    .map((t) => ({ ms: t.duration, at: t.startTime, url: String(t.url).split('/').pop() || t.url }))
    .sort((a, b) => b.ms - a.ms).slice(0, 6);
  // The audits below 1 in best practices and SEO say why those scores are what they are.
  f.failing = [];
  for (const id of ['best-practices', 'seo', 'accessibility']) {
    for (const ref of lhr.categories[id]?.auditRefs || []) {
      const a = lhr.audits[ref.id];
      if (ref.weight > 0 && a && a.score !== null && a.score < 1) f.failing.push(ref.id);
    }
  }
  return f;
}

const show = (id, v, unit) => (Number.isNaN(v) ? 'n/a' : unit === 'ms' ? `${v.toFixed(0)} ms`
  : unit === 'KB' ? `${v.toFixed(1)} KB` : v.toFixed(2));

function line(f) {
  const scores = CATEGORIES.map(([id, label]) => `${label} ${show(id, f[id])}`).join(', ');
  const metrics = METRICS.map(([id, label, unit]) => `${label} ${show(id, f[id], unit)}`).join(', ');
  return `${scores}; ${metrics}${f.lcpError ? ` (LCP: ${f.lcpError})` : ''}`;
}

const { lighthouse, launcher } = await loadLighthouse();
if (!existsSync(CHROMIUM)) {
  console.log(`SKIP: no Chromium at ${CHROMIUM}`);
  process.exit(77);
}
for (const site of sites) {
  if (!existsSync(path.join(site, 'index.html'))) {
    console.error(`no web build in ${site}: run bash scripts/build-web.sh`);
    process.exit(1);
  }
}
// What is audited: [name, url], served here unless --url names a running server.
const targets = [];
const servers = [];
const floorDir = floor ? writeFloorSite() : null;
for (const site of sites) {
  const server = await serveFolder(site);
  servers.push(server);
  targets.push([path.relative(repoRoot, site) || site, server.url]);
}
if (url) targets.push([url, url]);
if (floorDir) {
  const server = await serveFolder(floorDir);
  servers.push(server);
  targets.push(['floor (a WebGL 2 canvas cleared in a worker)', server.url]);
}

const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
const chromeFlags = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  ...(isRoot ? ['--no-sandbox'] : [])];

console.log(`lighthouse ${lighthouse.version || '12.2.3'}, mobile preset, simulated throttling`);
console.log(`machine: ${os.cpus().length} cores, load average ${load()} (1, 5, 15 min); shared machines inflate the CPU figures`);
const all = targets.map(() => []);
try {
  for (let i = 0; i < runs; ++i) {
    for (let k = 0; k < targets.length; ++k) {
      const [name, target] = targets[k];
      const before = load();
      // A fresh Chromium (and profile) per run: every run is a first visit.
      const chrome = await launcher.launch({ chromePath: CHROMIUM, chromeFlags });
      try {
        const result = await lighthouse(target, { port: chrome.port, output: 'json', logLevel: 'error',
          onlyCategories: CATEGORIES.map(([id]) => id), formFactor: 'mobile' });
        const f = figures(result.lhr);
        all[k].push(f);
        console.log(`${name} run ${i + 1}: ${line(f)}; load ${before} -> ${load()}`);
        if (f.failing.length) console.log(`  below 1: ${f.failing.join(', ')}`);
        if (f.longTasks.length) {
          console.log(`  longest tasks: ${f.longTasks.map((t) => `${t.ms.toFixed(0)} ms at ${t.at.toFixed(0)} ms (${t.url})`).join(', ')}`);
        }
      } finally {
        await chrome.kill();
      }
    }
  }
} finally {
  for (const server of servers) await server.close();
  if (floorDir) rmSync(floorDir, { recursive: true, force: true });
}
for (let k = 0; k < targets.length; ++k) {
  const med = {};
  for (const [id] of [...CATEGORIES, ...METRICS]) med[id] = median(all[k].map((f) => f[id]));
  const noLcp = all[k].filter((f) => Number.isNaN(f['largest-contentful-paint'])).length;
  console.log(`${targets[k][0]}: median of ${all[k].length}: ${line(med)}; runs without an LCP: ${noLcp}`);
}
console.log(`load average at the end ${load()}`);
