// The game as a phone meets it: a 390 x 844 page at device scale 3, real touch events through
// the DevTools protocol, the notch emulated. Steering distance of a full-width swipe, which
// finger steers, the HUD clear of the insets, the sound switch kept across a reload, every
// button a finger's size and no run started from around the shop, a store link, the console's
// manners, and screenshots of the start screen, a fight and the success panel (kept in
// build/web/screenshots). Prints the frame time at that size (software rendering here).
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  gameState, gameThread, keepScale, repoRoot, requireSite, serveSiteForFile, settleStorage, skipUnlessBrowserStack, waitForFirstFrame,
  waitForGameState,
} from './harness.mjs';
import { decodePng } from './png.mjs';

skipUnlessBrowserStack();

const webBuild = process.env.WEB_BUILD_DIR || path.join(repoRoot, 'build/web');
const site = path.join(webBuild, 'site');
const shots = process.env.PHONE_SHOTS_DIR || path.join(webBuild, 'screenshots');
requireSite(site);
mkdirSync(shots, { recursive: true });

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const INSETS = { top: 59, bottom: 34, left: 0, right: 0 };  // a notched phone, CSS pixels
const SCALE = 3;
const PLAY_TIMEOUT_MS = 90000;

const shared = serveSiteForFile(site);

// A phone page; `initScript` runs on the fresh page before the game loads. The drawing scale
// stays at 3 unless `fixedScale` is false (a slow software renderer would have the page step
// it down, and the taps below are placed from device pixels).
async function openPhone({ insets = INSETS, initScript = null, fixedScale = true } = {}) {
  const context = await shared.browser.newContext(PHONE);
  if (fixedScale) await keepScale(context);
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (insets) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  const lines = [];
  const errors = [];
  page.on('console', (m) => lines.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(shared.server.url);
  await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })),
  });
  return { context, page, cdp, lines, errors, touch };
}

const state = gameState;
const waitForState = (page, predicate, what, timeout = PLAY_TIMEOUT_MS) => waitForGameState(page, predicate, what, timeout);

// A tap at a rect of the state file (device pixels, origin bottom-left) in CSS pixels.
function centreOf(rect, scale = SCALE) {
  const [x, y, w, h] = rect;
  return [(x + w / 2) / scale, 844 - (y + h / 2) / scale];
}
// Waits until the game has drawn `count` more frames (a slow software renderer may take a
// while), so what was sent before has been handled.
async function framesPass(page, count = 2) {
  const from = (await state(page)).frames;
  await waitForState(page, (s) => s.frames >= from + count, `${count} frames`, PLAY_TIMEOUT_MS);
}
async function tap(page, touch, at) {
  await touch('touchStart', [at]);
  await framesPass(page);
  await touch('touchEnd', []);
  await framesPass(page);
}

async function shot(page, name) {
  const file = path.join(shots, name);
  await page.screenshot({ path: file });
  return decodePng(readFileSync(file));
}

// The top-most row, in device pixels, holding the white of the HUD's text in the middle band
// of the screen (the sky and the track are never pure white).
function topWhiteRow(image, fromX, toX) {
  for (let y = 0; y < image.height; ++y)
    for (let x = fromX; x < toX; ++x) {
      const o = (y * image.width + x) * 4;
      if (image.pixels[o] > 250 && image.pixels[o + 1] > 250 && image.pixels[o + 2] > 250) return y;
    }
  return -1;
}

describe('phone', () => {
  test('the HUD sits below the notch and the cards above the home bar, before any touch', async () => {
    const { context, page } = await openPhone();
    await page.waitForTimeout(400);
    const s = await state(page);
    const [w, h] = s.screen;
    assert.deepEqual([w, h], [390 * SCALE, 844 * SCALE], 'the drawing buffer is at the full device scale');
    assert.deepEqual(s.safeArea, [0, INSETS.bottom * SCALE, w, h - (INSETS.top + INSETS.bottom) * SCALE]);
    const hud = s.rects['Canvas/SafeArea'];
    assert.ok(hud[1] + hud[3] <= h - INSETS.top * SCALE + 0.5, `the HUD frame reaches ${hud[1] + hud[3]} of ${h}`);
    for (const card of ['Income', 'Power', 'Width']) {
      const r = s.rects[`Canvas/UpgradeButtons/${card}/Button`];
      assert.ok(r[1] >= INSETS.bottom * SCALE, `${card} card bottom at ${r[1]} px, under the home bar`);
    }
    // The progress bar waits for the run (the shop has the bottom); it already reads this
    // level and the next.
    const { from, to } = s.hud.progress;
    assert.deepEqual([from, to], ['1', '2'], 'the progress bar runs from level 1 to level 2');
    assert.equal(s.hud.rects['Canvas/SafeArea/Progress/From'], undefined, 'no progress bar on the start screen');
    // The top-most HUD text is the money counter's: its white starts below the notch.
    const money = s.hud.rects['Canvas/SafeArea/MoneyBar/MoneyText'];
    const image = await shot(page, 'phone-start.png');
    const textTop = topWhiteRow(image, Math.round(money[0]), Math.round(money[0] + money[2]));
    assert.ok(textTop >= INSETS.top * SCALE,
      `the money counter "${s.texts['Canvas/SafeArea/MoneyBar/MoneyText']}" starts at row ${textTop}, inside the notch (${INSETS.top * SCALE} rows)`);
    assert.ok(textTop <= h - money[1], `no white in the money counter's own rows (found row ${textTop})`);
    await context.close();
  });

  test('a swipe across the whole width crosses the track', async () => {
    const { context, page, touch } = await openPhone();
    await tap(page, touch, [195, 560]);  // the first press on the steering surface starts the run
    await waitForState(page, (s) => s.phase === 'Running', 'the run to start');
    const y = 600;
    // A short swipe that must move exactly speed x fraction x fixed step (300 x 100/390 x 0.02),
    // then two full-width swipes at a 120 Hz phone's touch rate: to the right limit, then across
    // to the left. The moves are sent 8 ms apart without waiting for each to be handled, so the
    // browser coalesces them into its frames as a phone's does; waiting on each one would cost
    // a whole frame of a slow software renderer and let level 1 run out before the swipes end.
    const ends = [];
    for (const [from, to] of [[195, 295], [2, 388], [388, 2]]) {
      await touch('touchStart', [[from, y]]);
      const sent = [];
      for (let i = 1; i <= 20; ++i) {
        sent.push(touch('touchMove', [[from + ((to - from) * i) / 20, y]]));
        await new Promise((resolve) => setTimeout(resolve, 8));
      }
      await Promise.all(sent);
      await framesPass(page, 3);  // a rest, so a fixed step uses every piece
      await touch('touchEnd', []);
      await framesPass(page, 2);
      const s = await state(page);
      assert.equal(s.phase, 'Running', 'the level ended before the swipe was done');
      ends.push(s.playerPosition[0]);
    }
    const short = (300 * 100 / 390) * 0.02;
    assert.ok(Math.abs(ends[0] - short) < 0.05, `a 100 px swipe moved the runner ${ends[0]}, not ${short.toFixed(3)}`);
    assert.ok(ends[1] >= 2.6, `a full-width swipe right left the runner at x ${ends[1]}`);
    assert.ok(ends[2] <= -2.6, `a full-width swipe left left the runner at x ${ends[2]}`);
    await context.close();
  });

  test('each touch reaches the game in the first frame after it (the delays are printed)', async () => {
    const { context, page, touch } = await openPhone();
    const before = await page.evaluate(() => window.gameDebug.input());
    // A press, ten moves and a release, each sent between two frames of the game.
    await touch('touchStart', [[195, 600]]);
    await framesPass(page, 2);
    for (let i = 1; i <= 10; ++i) {
      await touch('touchMove', [[195 + i * 8, 600]]);
      await framesPass(page, 2);
    }
    await touch('touchEnd', []);
    await framesPass(page, 2);
    const input = await page.evaluate(() => window.gameDebug.input());
    const used = input.used - before.used, late = input.late - before.late;
    const events = input.events.slice(-used);
    const median = (values) => values.sort((a, b) => a - b)[values.length >> 1].toFixed(1);
    const s = await state(page);
    console.log(`touch to game on the ${s.screen.join(' x ')} px ${gameThread} page (software rendering here): ` +
      `${used} events; event to game thread median ${median(events.map((e) => e.came - e.at))} ms; ` +
      `event to the frame that used it median ${median(events.map((e) => e.used - e.at))} ms, ` +
      `max ${Math.max(...events.map((e) => e.used - e.at)).toFixed(1)} ms; ` +
      `frame before it to that frame median ${median(events.map((e) => e.used - e.frameBefore))} ms; ${late} waited a frame`);
    assert.equal(used, 12, 'every press, move and release reached a frame');
    assert.equal(late, 0, 'an event was used by a later frame than the first after it');
    await context.close();
  });

  test('only the first finger down steers; once it lifts, the next finger put down does', async () => {
    const { context, page, cdp } = await openPhone();
    const fingers = (type, points) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([id, x, y]) => ({ x, y, id })),
    });
    // Each step: what the fingers do, and how many press, move and release events of it reach
    // the game. A touchEnd lists the fingers that lift. The third finger comes while the
    // second is still down, so the browser does not count it as the primary pointer.
    const steps = [
      ['first finger down', 'touchStart', [[1, 195, 600]], 1],
      ['second finger down', 'touchStart', [[1, 195, 600], [2, 100, 500]], 0],
      ['only the second moves', 'touchMove', [[1, 195, 600], [2, 150, 500]], 0],
      ['the first moves', 'touchMove', [[1, 230, 600], [2, 150, 500]], 1],
      ['the first lifts', 'touchEnd', [[1, 230, 600]], 1],
      ['the second moves on', 'touchMove', [[2, 180, 500]], 0],
      ['a third finger down', 'touchStart', [[2, 180, 500], [3, 300, 600]], 1],
      ['the third moves', 'touchMove', [[2, 180, 500], [3, 320, 600]], 1],
      ['the third lifts', 'touchEnd', [[3, 320, 600]], 1],
      ['the second lifts', 'touchEnd', [[2, 180, 500]], 0],
    ];
    let used = (await page.evaluate(() => window.gameDebug.input())).used;
    for (const [what, type, points, expected] of steps) {
      await fingers(type, points);
      await framesPass(page, 2);
      const now = (await page.evaluate(() => window.gameDebug.input())).used;
      assert.equal(now - used, expected, `${what}: events that reached the game`);
      used = now;
    }
    await context.close();
  });

  test('a phone that cannot keep up draws at a lower scale, and the HUD and touches follow', async () => {
    // Every frame of the game made 40 ms slower than it is (wherever it runs), so the page is
    // slow on any machine.
    const { context, page, touch } = await openPhone({
      fixedScale: false,
      initScript: () => { window.gameFrameExtraMs = 40; },
    });
    await page.waitForFunction(() => window.gameDebug.scaleSteps.length >= 2, null, { timeout: PLAY_TIMEOUT_MS });
    const steps = await page.evaluate(() => window.gameDebug.scaleSteps);
    assert.deepEqual(steps.map((st) => [st.from, st.to]), [[3, 2], [2, 1.5]]);
    for (const st of steps) assert.ok(st.medianMs > 25, `a step down at a median frame of ${st.medianMs} ms`);
    const scale = 1.5;
    const s = await waitForState(page, (st) => st.screen[0] === 390 * scale, 'the game to take the smaller buffer');
    assert.deepEqual(s.screen, [390 * scale, 844 * scale]);
    const [top, bottom] = [Math.round(INSETS.top * scale), Math.round(INSETS.bottom * scale)];  // whole pixels
    assert.deepEqual(s.safeArea, [0, bottom, s.screen[0], s.screen[1] - top - bottom]);
    const hud = s.rects['Canvas/SafeArea'];
    assert.ok(hud[1] + hud[3] <= s.screen[1] - top + 0.5, 'the HUD frame stays below the notch');
    // A tap placed from the new pixels reaches the switch: touches map to the new buffer.
    await tap(page, touch, centreOf(s.rects['Canvas/SafeArea/SoundSwitch/On'], scale));
    await waitForState(page, (st) => st.rects['Canvas/SafeArea/SoundSwitch/Off'], 'the switch to show "off"');
    await page.waitForTimeout(2500);
    assert.equal(await page.evaluate(() => window.gameDebug.scaleSteps.length), 2, 'the scale stops at 1.5');
    await context.close();
  });

  test('the sound switch shows and keeps its state across a reload', async () => {
    const { context, page, touch } = await openPhone();
    let s = await state(page);
    assert.ok(s.rects['Canvas/SafeArea/SoundSwitch/On'], 'the switch shows "on" on a fresh install');
    await tap(page, touch, centreOf(s.rects['Canvas/SafeArea/SoundSwitch/On']));
    s = await waitForState(page, (st) => st.rects['Canvas/SafeArea/SoundSwitch/Off'], 'the switch to show "off"');
    assert.equal(s.phase, 'Start', 'a tap on the switch does not start the run');
    await settleStorage(page);
    await page.reload();
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    s = await waitForState(page, (st) => st.rects && (st.rects['Canvas/SafeArea/SoundSwitch/Off'] || st.rects['Canvas/SafeArea/SoundSwitch/On']),
      'the switch after the reload');
    assert.ok(s.rects['Canvas/SafeArea/SoundSwitch/Off'], 'the saved "off" came back');
    assert.equal(s.rects['Canvas/SafeArea/SoundSwitch/On'], undefined);
    await context.close();
  });

  test('every start-screen button takes a finger (44 CSS px, solid), and taps around the shop start no run', async () => {
    const { context, page, touch } = await openPhone();
    await page.waitForTimeout(400);
    const s = await state(page);
    const frames = ['Canvas/SafeArea', 'Canvas/UpgradeButtons'];
    const buttons = Object.entries(s.rects).filter(([p]) => !frames.includes(p));
    assert.ok(buttons.length >= 5, `buttons found: ${buttons.map(([p]) => p)}`);
    for (const [p, [, , w, h]] of buttons)
      assert.ok(w / SCALE >= 44 && h / SCALE >= 44, `${p} is ${(w / SCALE).toFixed(1)} x ${(h / SCALE).toFixed(1)} CSS px`);
    // The sound switch reads over trees and sky alike: its disc is opaque and dark under the
    // white icon (a contrast of 4.5 at least), the same colour at its left and right edges.
    const image = await shot(page, 'phone-start-buttons.png');
    const [x, y, w, h] = s.rects['Canvas/SafeArea/SoundSwitch/On'];
    const pixel = (px, py) => {
      const o = (Math.round(image.height - py) * image.width + Math.round(px)) * 4;
      return [image.pixels[o], image.pixels[o + 1], image.pixels[o + 2]];
    };
    const luminance = (rgb) => {
      const [r, g, b] = rgb.map((c) => { const v = c / 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const left = pixel(x + w * 0.12, y + h / 2);
    const right = pixel(x + w * 0.88, y + h / 2);
    const contrast = 1.05 / (luminance(left) + 0.05);
    assert.ok(contrast >= 4.5, `white on the sound switch's ${left} has a contrast of ${contrast.toFixed(2)}`);
    assert.ok(left.every((c, i) => Math.abs(c - right[i]) <= 12), `the switch's disc is not one colour: ${left} and ${right}`);
    // Taps between the cards, beside them and under them: no run, nothing bought.
    const cards = ['Income', 'Power', 'Width'].map((c) => s.rects[`Canvas/UpgradeButtons/${c}/Button`]).sort((a, b) => a[0] - b[0]);
    const css = ([px, py]) => [px / SCALE, 844 - py / SCALE];
    const spots = [];
    for (let i = 0; i + 1 < cards.length; ++i)
      spots.push(css([(cards[i][0] + cards[i][2] + cards[i + 1][0]) / 2, cards[i][1] + cards[i][3] / 2]));
    const top = Math.max(...cards.map((r) => r[1] + r[3]));
    const bottom = Math.min(...cards.map((r) => r[1]));
    spots.push(css([cards[0][0] / 2, bottom + 40]), css([s.screen[0] / 2, bottom - 30]), css([s.screen[0] / 2, 20]),
      css([s.screen[0] / 2, top + 12]));
    for (const at of spots) await tap(page, touch, at);
    await framesPass(page, 4);
    const after = await state(page);
    assert.equal(after.phase, 'Start', 'a tap around the shop cards started the run');
    assert.deepEqual([after.shop.income.level, after.shop.power.level, after.shop.width.level], [1, 1, 1]);
    await tap(page, touch, css([s.screen[0] / 2, top + 260]));
    await waitForState(page, (st) => st.phase === 'Running', 'a tap above the shop to start the run');
    await context.close();
  });

  test('MORE GAMES opens the store in a new tab; console lines are logs, not errors; no early vibration', async () => {
    const { context, page, touch, lines } = await openPhone({
      initScript: () => {
        window.recorded = { open: [], vibrate: 0 };
        window.open = (...args) => { window.recorded.open.push(args); return null; };
        const vibrate = navigator.vibrate?.bind(navigator);
        navigator.vibrate = (p) => { window.recorded.vibrate += 1; return vibrate ? vibrate(p) : true; };
      },
    });
    const s = await state(page);
    await tap(page, touch, centreOf(s.rects['Canvas/UpgradeButtons/MoreGamesButton']));
    await page.waitForFunction(() => window.recorded.open.length > 0, null, { timeout: 10000 });
    const [url, target, features] = (await page.evaluate(() => window.recorded.open))[0];
    // A browser opens no market: link; the store's web page instead.
    assert.equal(url, 'https://play.google.com/store/search?q=pub:PebbleForge&c=apps');
    assert.equal(target, '_blank');
    assert.equal(features, 'noopener,noreferrer');
    const loaded = lines.find((l) => l.text === 'loaded');
    assert.ok(loaded, 'the "loaded" line reached the console');
    assert.equal(loaded.type, 'log');
    assert.deepEqual(lines.filter((l) => l.type === 'error').map((l) => l.text), []);
    assert.ok(!lines.some((l) => /vibrate/i.test(l.text)), 'a vibration was blocked before any gesture');
    await context.close();
  });

  // Slow on a software renderer (a whole level at device scale 3), so only when asked:
  // PHONE_SCREENSHOTS=1 node --test tests/browser/phone.test.mjs
  test('a fight and a win, as screenshots; the frame time at 390 x 844 x 3',
    { skip: process.env.PHONE_SCREENSHOTS ? false : 'set PHONE_SCREENSHOTS=1 for the fight and win screenshots' }, async () => {
    const { context, page, touch } = await openPhone();
    await tap(page, touch, [195, 560]);
    await waitForState(page, (s) => s.phase === 'Running', 'the run to start');
    const first = await state(page);
    const t0 = Date.now();
    await waitForState(page, (s) => s.enemies >= 3 && s.seconds > first.seconds + 4, 'a crowd to chase');
    const mid = await state(page);
    const frameMs = (Date.now() - t0) / Math.max(1, mid.frames - first.frames);
    console.log(`frame time on the 390x844x3 page: ${frameMs.toFixed(1)} ms (${(1000 / frameMs).toFixed(1)} frames a second, SwiftShader)`);
    await shot(page, 'phone-fight.png');
    // Level 1 is won without steering: wait for its end.
    const end = await waitForState(page, (s) => s.panels?.success || s.panels?.fail, 'the level to end', 4 * PLAY_TIMEOUT_MS);
    assert.ok(end.panels?.success || end.panels?.fail, 'the level did not end');
    await page.waitForTimeout(800);
    await shot(page, end.panels.success ? 'phone-success.png' : 'phone-fail.png');
    await context.close();
  });

  test('a phone held sideways shows the hint and holds the game until it is upright', async () => {
    const context = await shared.browser.newContext({ ...PHONE, viewport: { width: 844, height: 390 } });
    const page = await context.newPage();
    await page.goto(shared.server.url);
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    await waitForState(page, (s) => s.held === true, 'the game to be held', 10000);
    assert.equal(await page.locator('#turn-hint').isVisible(), true, 'no "turn your phone" hint');
    const held = await state(page);
    await page.waitForTimeout(600);
    assert.equal((await state(page)).seconds, held.seconds, 'game time went on while held sideways');
    await page.setViewportSize({ width: 390, height: 844 });
    await waitForState(page, (s) => s.held === false && s.seconds > held.seconds, 'the game to go on upright');
    assert.equal(await page.locator('#turn-hint').isVisible(), false);
    await context.close();
  });
});

describe('wide window', () => {
  test('the sides of a wide window show the world beside the 9:16 game, not flat bars', async () => {
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    await page.goto(shared.server.url);
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    await page.waitForTimeout(500);
    const s = await state(page);
    assert.equal(Math.round(s.rects['Canvas/SafeArea'][2]), Math.round(720 * 9 / 16), 'the HUD keeps to the column');
    const image = await shot(page, 'wide-window.png');
    const colours = new Set();
    for (let y = 0; y < image.height; y += 4)
      for (let x = 0; x < 300; x += 4) {
        const o = (y * image.width + x) * 4;
        colours.add((image.pixels[o] << 16) | (image.pixels[o + 1] << 8) | image.pixels[o + 2]);
      }
    assert.ok(colours.size > 40, `only ${colours.size} colours beside the game: bars, not the world`);
    await context.close();
  });
});
