// Screenshots of the game on the phone page (390 x 844 CSS pixels at 3x, touch, a notch and a
// home bar), for docs/screenshots: a returning player's start screen, the shop in each of its
// looks and the next run announcing what was bought, a gate being passed, both end panels, and
// late fights (one with the widest smashers).
// Needs a web build (bash scripts/build-web.sh) and Debian's Chromium.
//
// usage: node tools/phoneshots/phoneshots.mjs [--site build/web/site] [--out docs/screenshots]
//                                            [--only start|shop|gate|setting-gate|fail|late-fight|width3|late-start]
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import {
  gameState, int32SaveBytes, keepScale, launchChromium, repoRoot, requireSite, serveFolder, touchscreen, waitForFirstFrame,
  waitForGameState,
} from '../../tests/browser/harness.mjs';

const args = process.argv.slice(2);
const USAGE = 'usage: node tools/phoneshots/phoneshots.mjs [--site build/web/site] [--out docs/screenshots]\n' +
  '                                            [--only start|shop|gate|setting-gate|fail|late-fight|width3|late-start]\n' +
  'Writes phone-*.png, the names docs/screenshots uses.\n';
if (args.includes('--help')) {
  process.stdout.write(USAGE);
  process.exit(0);
}
for (let i = 0; i < args.length; i += 2) {
  if (!['--site', '--out', '--only'].includes(args[i]) || i + 1 >= args.length) {
    process.stderr.write(`phoneshots: unknown option or missing value: ${args[i]}\n${USAGE}`);
    process.exit(2);
  }
}
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site', path.join(repoRoot, 'build/web/site')));
const out = path.resolve(option('--out', path.join(repoRoot, 'docs/screenshots')));
const only = option('--only', null);
const wanted = (name) => !only || only === name;
requireSite(site);
mkdirSync(out, { recursive: true });

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const INSETS = { top: 59, bottom: 34, left: 0, right: 0 };  // a notched phone, CSS pixels
// How far the runner moves sideways for a CSS pixel of drag on this page (300 x 0.02 a width).
const UNITS_PER_PX = (300 * 0.02) / 390;
const UI_SCALE = 390 / 1080;  // the HUD is laid out for 1080 wide and scales with the width
// A point of the HUD's layout (x from the centre, y up from the bottom) in CSS pixels.
const hud = (x, y) => [195 + x * UI_SCALE, 844 - y * UI_SCALE];
const CARD = { income: hud(-350, 250), power: hud(0, 250), width: hud(350, 250) };

// Writes save files into the page's IndexedDB the way the game's storage keeps them, before
// the game mounts it.
async function seedSaves(context, saves) {
  const entries = Object.entries(saves).map(([k, v]) => [k, int32SaveBytes(v)]);
  await context.addInitScript((list) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => {
      open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onsuccess = () => {
      const tx = open.result.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      for (const [key, bytes] of list)
        store.put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array(bytes) }, `/data/${key}.vexil`);
      tx.oncomplete = () => open.result.close();
    };
  }, entries);
}

const server = await serveFolder(site);
const browser = await launchChromium();
const state = gameState;
const waitFor = (page, predicate, what, timeout = 90000) => waitForGameState(page, predicate, what, timeout, 50);
async function open(saves) {
  // Screenshots at the phone's full scale, whatever the software renderer's pace.
  const context = await keepScale(await browser.newContext(PHONE));
  if (saves) await seedSaves(context, saves);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS });
  await page.goto(server.url);
  await waitForFirstFrame(page, 90000);
  await page.waitForTimeout(800);
  return { context, page, finger: await touchscreen(page) };
}
const shot = async (page, name) => {
  const file = path.join(out, `phone-${name}`);
  writeFileSync(file, await page.screenshot());
  console.log('wrote', file);
};
// Waits for `seconds` of game time: on a slow software renderer the game runs behind the clock,
// and a pop or a count that takes a second of play may take several real ones.
async function playFor(page, seconds) {
  const from = (await state(page)).seconds;
  await waitFor(page, (s) => s.seconds >= from + seconds, `${seconds} s of play`);
}
async function tap(page, finger, [x, y]) {
  await finger.down(x, y);
  await page.waitForTimeout(60);
  await finger.up();
  await page.waitForTimeout(120);
}

// Weaves the finger from side to side until `until` holds, taking one picture when `when`
// first holds.
async function weave(page, finger, until, moments = []) {
  const [cx, cy] = [195, 600];
  await finger.down(cx, cy);
  let t = 0;
  let x = cx;
  for (;;) {
    const s = await state(page);
    for (const m of moments) {
      if (!m.done && m.when(s)) {
        m.done = true;
        await page.waitForTimeout(m.delay || 0);
        await shot(page, m.name);
      }
    }
    if (until(s)) break;
    t += 1;
    const nx = cx + 120 * Math.sin(t / 8);
    await finger.move(nx, cy);
    x = nx;
    await page.waitForTimeout(30);
  }
  await finger.up();
  return x;
}

// Keeps the runner on the line `laneOf(state)` says, one finger held down, until `until` holds,
// taking one picture when each of `moments` first holds (and, with `check`, failing the tool
// when the state at that moment does not pass it).
async function followLane(page, finger, laneOf, until, moments = []) {
  const y = 600;
  let x = 195;
  await finger.down(x, y);
  for (;;) {
    const s = await state(page);
    for (const m of moments) {
      if (!m.done && m.when(s)) {
        m.done = true;
        await shot(page, m.name);
        const seen = await state(page);
        if (m.check) m.check(seen);
      }
    }
    if (until(s)) break;
    // Half the way to the line each time: the finger's moves and the runner's lag never overshoot.
    const error = laneOf(s) - s.playerPosition[0];
    x = Math.max(4, Math.min(386, x + (0.5 * error) / UNITS_PER_PX));
    await finger.move(x, y);
    await page.waitForTimeout(30);
  }
  await finger.up();
}

// The nearest gate ahead that adds to a stat, as a player aims for it; straight on when none.
function helpingLane(s) {
  const ahead = (s.gates || []).filter((g) => g.ahead > 0 && g.adds && g.change > 0);
  if (!ahead.length) return s.playerPosition[0];
  return ahead.reduce((a, b) => (b.ahead < a.ahead ? b : a)).position[0];
}

const problems = [];
try {
  // A returning player's start screen: level 5 with money to spend and a few upgrades bought.
  if (wanted('start')) {
    const { context, page } = await open({ lastLevelNum: 5, incomeLevel: 3, powerLevel: 4, widthLevel: 3 });
    await page.keyboard.press('Space');
    await waitFor(page, (s) => s.money >= 500, 'the space bar money');
    await page.waitForTimeout(600);
    await shot(page, 'start.png');
    await context.close();
  }
  // 1. The shop with nothing to spend: every card short of money.
  if (wanted('shop')) {
    const { context, page } = await open();
    await shot(page, 'shop-cannot-afford.png');
    await context.close();
  }
  // 2. The shop with money: affordable cards; 3. power bought to its cap: the MAX look.
  if (wanted('shop')) {
    const { context, page, finger } = await open({ totalMoney: 0 });
    await page.keyboard.press('Space');
    await waitFor(page, (s) => s.money >= 500, 'the space bar money');
    await page.waitForTimeout(300);
    await shot(page, 'shop-affordable.png');
    // Power bought to its cap, with the space bar's money whenever the next level is too dear.
    for (let guard = 0; guard < 80; ++guard) {
      const s = await state(page);
      if (s.shop.power.look === 'Max') break;
      if (s.money < s.shop.power.price) {
        await page.keyboard.press('Space');
        await waitFor(page, (t) => t.money >= s.money + 499, 'the space bar money');
      } else {
        await tap(page, finger, CARD.power);
        await waitFor(page, (t) => t.shop.power.level > s.shop.power.level, 'the power purchase');
      }
    }
    if ((await state(page)).shop.power.look !== 'Max') problems.push('shop-max: power never reached its cap');
    await tap(page, finger, CARD.width);
    await page.waitForTimeout(30);
    await shot(page, 'shop-purchase-pop.png');
    await page.waitForTimeout(700);
    await shot(page, 'shop-max.png');
    // The next run says what was bought over the runner.
    await tap(page, finger, [195, 560]);
    await waitFor(page, (s) => s.phase === 'Running', 'the run to start');
    await page.waitForTimeout(350);
    await shot(page, 'shop-next-run.png');
    await context.close();
  }
  // 4. A gate being passed on level 1, and 5. the success panel after the win.
  if (wanted('gate')) {
    const { context, page, finger } = await open();
    await tap(page, finger, [195, 560]);
    await weave(page, finger, (s) => s.phase === 'Finished' || s.phase === 'Failed', [
      { name: 'gate-passed.png', when: (s) => s.playerPosition[2] > 30.4 },
    ]);
    await waitFor(page, (s) => s.panels.success || s.panels.fail, 'an end panel');
    // After the earned figure's count and the medals' pop.
    await playFor(page, 2);
    await shot(page, 'panel-success.png');
    await context.close();
  }
  // A setting gate ahead: level 6's first pair ("SET POWER =1" beside a gain) with the power a
  // career has bought by then, so the setting gate is the loss it reads as.
  if (wanted('setting-gate')) {
    const { context, page, finger } = await open({ lastLevelNum: 6, incomeLevel: 3, powerLevel: 4, widthLevel: 3 });
    await tap(page, finger, [195, 560]);
    await waitFor(page, (s) => (s.gates || []).some((g) => !g.adds && g.ahead < 13), 'a setting gate 13 units ahead');
    await shot(page, 'setting-gate.png');
    await context.close();
  }
  // 6. The fail panel: level 9 without steering loses.
  if (wanted('fail')) {
    const { context, page, finger } = await open({ lastLevelNum: 9 });
    await tap(page, finger, [195, 560]);
    await waitFor(page, (s) => s.phase === 'Failed' || s.phase === 'Finished', 'the end of level 9', 180000);
    await page.waitForTimeout(150);
    await shot(page, 'fail-flash.png');
    await waitFor(page, (s) => s.panels.fail || s.panels.success, 'an end panel');
    await playFor(page, 0.5);
    await shot(page, 'panel-fail.png');
    await context.close();
  }
  // 7. A late level's fight: level 18 with the upgrades a career has bought by then, taking the
  // gate ahead that helps as a player would (weaving blind loses before the middle); mid-run
  // with the crowd swollen, and in the last stretch (both gates set the speed to 0.5) with the
  // crowd at the runner's heels.
  if (wanted('late-fight')) {
    const { context, page, finger } = await open({ lastLevelNum: 18, incomeLevel: 12, powerLevel: 11, widthLevel: 11 });
    await tap(page, finger, [195, 560]);
    const moments = [
      { name: 'late-fight.png', when: (s) => s.playerPosition[2] > 120 },
      { name: 'late-last-stretch.png', when: (s) => s.playerPosition[2] > 192 },
    ];
    await followLane(page, finger, helpingLane, (s) => s.phase === 'Finished' || s.phase === 'Failed', moments);
    for (const m of moments) if (!m.done) problems.push(`late-fight: the run ended before ${m.name} (phase ${(await state(page)).phase})`);
    await context.close();
  }
  // 8. Level 20 at the widest width: the shop's last width upgrade (2.44) and the track's
  // "WIDTH +120%" gate on the right at z 72 make 3, the limit. Every gate on the right of level
  // 20 helps, so the runner keeps to that side; the picture is the fight after the width gate,
  // with the drums just thrown between the camera and the runner (they fade there).
  if (wanted('width3')) {
    const { context, page, finger } = await open({ lastLevelNum: 20, incomeLevel: 13, powerLevel: 12, widthLevel: 13 });
    await tap(page, finger, [195, 560]);
    await followLane(page, finger, () => 1.5,
      (s) => s.phase === 'Finished' || s.phase === 'Failed' || s.playerPosition[2] > 150, [
        {
          name: 'late-width3.png',
          when: (s) => s.width >= 2.99 && s.playerPosition[2] > 100 && s.smashers >= 2,
          check: (s) => {
            process.stdout.write(`late-width3: level ${s.level}, width ${s.width}, power ${s.power}, ` +
              `crowd ${s.hud.crowd}, runner seen ${s.runnerVisible}\n`);
            if (s.width < 2.99) problems.push(`late-width3: width ${s.width}, not 3`);
            if (s.runnerVisible < 0.8) problems.push(`late-width3: the runner is ${s.runnerVisible} seen, under 0.8`);
          },
        },
      ]);
    const s = await state(page);
    if (s.width < 2.99) problems.push(`late-width3: the run never reached width 3 (width ${s.width} at z ${s.playerPosition[2]})`);
    await context.close();
  }
  // 9. A late level's start as a career reaches it (level 43, everything bought but income): the
  // first wave close behind, a "MORE ENEMIES" band before the first gates, the runner keeping to
  // the gate ahead that helps; and the crowd swollen by the band just before those gates.
  if (wanted('late-start')) {
    const { context, page, finger } = await open({ lastLevelNum: 43, incomeLevel: 19, powerLevel: 12, widthLevel: 13 });
    await tap(page, finger, [195, 560]);
    await followLane(page, finger, helpingLane,
      (s) => s.phase === 'Finished' || s.phase === 'Failed' || s.playerPosition[2] > 24, [
        { name: 'late-start.png', when: (s) => s.playerPosition[2] > 6 },
        {
          name: 'late-start-gates.png',
          when: (s) => s.playerPosition[2] > 15,
          check: (s) => process.stdout.write(`late-start: level ${s.level}, crowd ${s.hud.crowd}, ` +
            `gates ${(s.gates || []).filter((g) => g.ahead < 40).map((g) => `${g.label} ${g.value}`).join(', ')}\n`),
        },
      ]);
    const s = await state(page);
    if (s.phase === 'Failed') problems.push(`late-start: the run failed at z ${s.playerPosition[2]}`);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
for (const p of problems) process.stderr.write(`phoneshots: ${p}\n`);
process.exitCode = problems.length ? 1 : 0;
