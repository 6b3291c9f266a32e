// The game itself in the browser, played by touch on a phone-sized page: it loads and draws,
// a touch starts the run and a drag steers the character, kills pay money, and a reload keeps the
// money and the level (saves in IndexedDB).
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  gameState, int32SaveBytes, keepScale, repoRoot, requireSite, serveSiteForFile, setPageHidden, settleStorage, singleSaveBytes,
  skipUnlessBrowserStack, touchscreen, waitFor, waitForFirstFrame, waitForGameState, writeGameFile,
} from './harness.mjs';
import { countColours, decodePng } from './png.mjs';

skipUnlessBrowserStack();

const webBuild = process.env.WEB_BUILD_DIR || path.join(repoRoot, 'build/web');
const site = path.join(webBuild, 'site');
const shots = path.join(webBuild, 'screenshots');
requireSite(site);
mkdirSync(shots, { recursive: true });

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
// SwiftShader draws slowly; game time follows real time, so waits are generous.
const PLAY_TIMEOUT_MS = 60000;

// What the tests read from window.gameDebug.state() (the headless runner's state format).
const phaseOf = (s) => s.phase;
const levelOf = (s) => s.level;
const moneyOf = (s) => s.money;
const playerOf = (s) => ({ x: s.playerPosition[0], z: s.playerPosition[2] });
const moneyTextOf = (s) => s.texts['Canvas/SafeArea/MoneyBar/MoneyText'];
const RUNNING = 'Running';
const START = 'Start';

const shared = serveSiteForFile(site);

async function openGame() {
  const context = await keepScale(await shared.browser.newContext(PHONE));
  const page = await context.newPage();
  const errors = [];
  const lines = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => lines.push({ type: m.type(), text: m.text() }));
  await page.goto(shared.server.url);
  await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
  return { context, page, errors, lines };
}

const state = gameState;
const waitForState = (page, predicate, what, timeout = PLAY_TIMEOUT_MS) => waitForGameState(page, predicate, what, timeout);

// The canvas centre in CSS pixels, and a sideways drag from it.
async function dragSideways(page, finger, dx) {
  const box = await page.locator('#canvas').boundingBox();
  const x = box.x + box.width / 2, y = box.y + box.height * 0.7;
  await finger.drag([x, y], [x + dx, y], 12, 30);
  return { x, y };
}


describe('start', () => {
  test('the first frame shows the game and the level starts', async () => {
    const { context, page, errors, lines } = await openGame();
    const file = path.join(shots, 'game-first-frame.png');
    await page.waitForTimeout(500);
    await page.locator('#canvas').screenshot({ path: file });
    const image = decodePng(readFileSync(file));
    assert.ok(countColours(image) > 50, `only ${countColours(image)} colours in ${file}`);
    const s = await state(page);
    assert.equal(phaseOf(s), START);
    assert.equal(levelOf(s), 1);
    assert.ok(lines.some((l) => l.text.startsWith('analytics {"event":"LevelLoad"')),
      'no LevelLoad analytics line on the console');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// Multisampling costs a CPU renderer most (four samples a pixel): the page leaves it off there
// and keeps it where a GPU draws, unless the page asks for one or the other.
test('multisampling is off where WebGL is drawn by the CPU, unless the page asks', async () => {
  for (const asked of [undefined, true, false]) {
    const context = await keepScale(await shared.browser.newContext(PHONE));
    if (asked !== undefined) await context.addInitScript((aa) => { window.gameAntialias = aa; }, asked);
    const page = await context.newPage();
    await page.goto(shared.server.url);
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    const software = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      return /swiftshader|llvmpipe|softpipe|software/i.test(String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)));
    });
    const frames = await page.evaluate(() => window.gameDebug.frames());
    assert.equal(frames.antialias, asked === undefined ? !software : asked, `asked ${asked}, software renderer ${software}`);
    await context.close();
  }
});

describe('sound', () => {
  test('the sound device is made on the first touch, not while the page loads', async () => {
    const { context, page, errors } = await openGame();
    await page.waitForTimeout(500);
    assert.deepEqual(await page.evaluate(() => window.gameDebug.audioStates()), []);
    const finger = await touchscreen(page);
    const box = await page.locator('#canvas').boundingBox();
    await finger.down(box.x + box.width / 2, box.y + box.height * 0.7);
    await finger.up();
    await page.waitForFunction(() => window.gameDebug.audioStates().length === 1, null, { timeout: 10000 });
    await page.waitForFunction(() => window.gameDebug.audioStates()[0] === 'running', null, { timeout: 10000 });
    await finger.detach();
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('play', () => {
  // No start gate lies over the steering surface: the first press starts the run (and would
  // steer too; this test steers with a second press, after the runner is under way).
  test('a touch starts the run and a drag steers the character', async () => {
    const { context, page } = await openGame();
    const start = playerOf(await state(page));
    const finger = await touchscreen(page);
    await dragSideways(page, finger, 0);
    await finger.up();
    const running = await waitForState(page, (s) => phaseOf(s) === RUNNING, 'the run to start');
    await waitForState(page, (s) => playerOf(s).z > start.z + 1, 'the character to run forward');
    const before = playerOf(await state(page));
    await dragSideways(page, finger, 80);
    const moved = await waitForState(page, (s) => playerOf(s).x > before.x + 0.05, 'a drag to the right to steer');
    await finger.up();
    assert.ok(playerOf(moved).x > before.x, `a drag to the right left x at ${playerOf(moved).x} (from ${before.x})`);
    assert.equal(phaseOf(running), RUNNING);
    await context.close();
  });

  // The arrows and A / D steer as a drag does on the desktop: the first one pressed starts the
  // run, each moves the runner while held, an arrow and its letter count as one key, and a
  // window that loses the focus lets them go (their release never comes).
  test('the arrow keys and A / D steer the runner', async () => {
    const { context, page, errors } = await openGame();
    const frames = async (count) => {
      const from = (await state(page)).frames;
      return waitForState(page, (s) => s.frames >= from + count, `${count} frames`);
    };
    await page.keyboard.down('ArrowRight');
    await waitForState(page, (s) => phaseOf(s) === RUNNING, 'the right arrow to start the run');
    await page.keyboard.up('ArrowRight');
    for (const [key, to] of [['ArrowLeft', -1.5], ['KeyD', 1.5], ['KeyA', -1.5], ['ArrowRight', 1.5]]) {
      const from = playerOf(await state(page)).x;
      await page.keyboard.down(key);
      await waitForState(page, (s) => (to > from ? playerOf(s).x >= to : playerOf(s).x <= to), `${key} to steer from x ${from} to ${to}`);
      await page.keyboard.up(key);
    }
    // Let go, the runner holds its line.
    const held = playerOf(await frames(3)).x;
    assert.equal(playerOf(await frames(6)).x, held, 'the runner drifted with no key down');
    // A and the left arrow together, A let go: still steering left.
    await page.keyboard.down('KeyA');
    await page.keyboard.down('ArrowLeft');
    await page.keyboard.up('KeyA');
    await waitForState(page, (s) => playerOf(s).x <= -1, 'the left arrow, still down, to steer on after A went up');
    // The focus goes elsewhere with the arrow down: steering stops.
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    const blurred = playerOf(await frames(3)).x;
    assert.equal(playerOf(await frames(6)).x, blurred, 'the runner steered on after the window lost the focus');
    await page.keyboard.up('ArrowLeft');
    assert.equal(phaseOf(await state(page)), RUNNING, 'the level ended before the keys were done');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a kill pays money and changes the counter; a reload keeps money and level', async () => {
    const { context, page } = await openGame();
    // As if an earlier visit had won level 1: the store's own file in the browser's storage.
    await writeGameFile(page, '/data/lastLevelNum.vexil', int32SaveBytes(2));
    await settleStorage(page);
    await page.reload();
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    const start = await state(page);
    assert.equal(levelOf(start), 2, 'the level saved before the reload');

    const finger = await touchscreen(page);
    await dragSideways(page, finger, 10);
    await finger.up();
    const paid = await waitForState(page, (s) => moneyOf(s) > moneyOf(start), 'a kill to pay money');
    // The HUD's counter follows the balance (it may lag behind the coins' flight).
    await waitForState(page, (s) => moneyTextOf(s) !== moneyTextOf(start),
      `the money counter to change from "${moneyTextOf(start)}" (balance ${moneyOf(paid)})`, 10000);

    // Hide the tab (the game pauses, so no more kills), let the last save reach IndexedDB.
    await setPageHidden(page, true);
    await settleStorage(page);
    const atReload = await state(page);

    await page.reload();
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    const after = await state(page);
    assert.equal(levelOf(after), 2);
    assert.equal(moneyOf(after), moneyOf(atReload));
    await context.close();
  });
});

describe('number format', () => {
  test('money reads with the decimal separator of the browser\'s language', async () => {
    for (const [locale, text] of [['en-US', '1.5K$'], ['de-DE', '1,5K$']]) {
      const context = await keepScale(await shared.browser.newContext({ ...PHONE, locale }));
      const page = await context.newPage();
      await page.goto(shared.server.url);
      await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
      await writeGameFile(page, '/data/totalMoney.vexil', singleSaveBytes(1500));
      await settleStorage(page);
      await page.reload();
      await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
      assert.equal(moneyTextOf(await state(page)), text, `the money counter in ${locale}`);
      await page.locator('#canvas').screenshot({ path: path.join(shots, `money-${locale}.png`) });
      await context.close();
    }
  });
});

describe('saves', () => {
  // Write-backs at most every ten minutes: after the first, a save waits unless it is flushed.
  async function openGameWithWriteBacksTenMinutesApart() {
    const context = await keepScale(await shared.browser.newContext(PHONE));
    await context.addInitScript(() => { window.gameSaveGapMs = 600000; });
    const page = await context.newPage();
    await page.goto(shared.server.url);
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    return { context, page };
  }

  test('kills are copied to IndexedDB a few times a second at most', async () => {
    const { context, page } = await openGame();
    // When each write-back to IndexedDB starts (loading is not one), as the game counts them.
    const writeBacks = () => page.evaluate(() => window.gameDebug.writeBacks());
    const before = (await writeBacks()).length;
    const start = await state(page);
    const finger = await touchscreen(page);
    await dragSideways(page, finger, 10);
    await finger.up();
    // Several kills, each a save of the balance.
    let earnings = 0, last = moneyOf(start);
    await waitForState(page, (s) => {
      if (moneyOf(s) !== last) { earnings += 1; last = moneyOf(s); }
      return earnings >= 6;
    }, 'six changes of the balance');
    const times = (await writeBacks()).slice(before).filter((w) => w.why === 'timer').map((w) => w.at);
    assert.ok(times.length >= 1, 'no write-back while playing');
    for (let i = 1; i < times.length; ++i) {
      assert.ok(times[i] - times[i - 1] >= 240, `write-backs ${times[i] - times[i - 1]} ms apart`);
    }

    await settleStorage(page);
    await context.close();
  });

  test('a change waiting for its write-back is copied at once when the page is hidden', async () => {
    // After the first write-back the probe's save waits on a timer that cannot come during the
    // test: only the hide can copy it. (At the usual quarter second, a timer due at once could
    // fire before the worker read the hide.)
    const { context, page } = await openGameWithWriteBacksTenMinutesApart();
    const writeBacks = () => page.evaluate(() => window.gameDebug.writeBacks());
    // A first write-back (by its timer or by the hide), so the next save has the gap to wait.
    await writeGameFile(page, '/data/probe.vexil', [1]);
    await setPageHidden(page, true);
    await waitFor(page, writeBacks, (list) => list.length >= 1, 'a first write-back');
    await settleStorage(page);
    await setPageHidden(page, false);
    const count = (await writeBacks()).length;
    await writeGameFile(page, '/data/probe.vexil', [2]);
    await setPageHidden(page, true);
    const after = await waitFor(page, writeBacks, (list) => list.length > count, 'a write-back of the probe');
    assert.equal(after[count].why, 'flush', 'the change waited for the timer when the page was hidden');
    await settleStorage(page);
    await context.close();
  });

  test('a reload right after a purchase keeps it', async () => {
    const { context, page } = await openGameWithWriteBacksTenMinutesApart();
    await writeGameFile(page, '/data/totalMoney.vexil', singleSaveBytes(100));
    await setPageHidden(page, true);  // written at once
    await settleStorage(page);
    await page.reload();
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    const start = await waitForState(page, (s) => moneyOf(s) === 100 && s.rects['Canvas/UpgradeButtons/Power/Button'],
      'the saved money');
    // One write-back, so that the purchase's own save would wait for the next.
    const writeBacks = () => page.evaluate(() => window.gameDebug.writeBacks());
    await writeGameFile(page, '/data/probe.vexil', [1]);
    const before = await waitFor(page, writeBacks, (list) => list.length >= 1, 'a first write-back');
    const box = await page.locator('#canvas').boundingBox();
    const [x, y, w, h] = start.rects['Canvas/UpgradeButtons/Power/Button'];
    const scale = start.screen[1] / box.height;
    const finger = await touchscreen(page);
    await finger.down(box.x + (x + w / 2) / scale, box.y + box.height - (y + h / 2) / scale);
    await finger.up();
    const bought = await waitForState(page, (s) => s.shop.power.level === start.shop.power.level + 1, 'the purchase');
    assert.equal(moneyOf(bought), 100 - start.shop.power.price);
    const flushed = (await writeBacks()).slice(before.length).filter((w) => w.why === 'flush');
    assert.equal(flushed.length, 1, 'the purchase waited for the next write-back');
    // No wait for the write-back to end: the reload comes as soon as the purchase shows.
    await page.reload();
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    const after = await state(page);
    assert.equal(after.shop.power.level, bought.shop.power.level, 'the upgrade bought before the reload');
    assert.equal(moneyOf(after), moneyOf(bought), 'the money paid before the reload');
    await context.close();
  });
});

describe('hidden tab', () => {
  test('the run stops while the tab is hidden and goes on, without a jump, when it shows', async () => {
    const { context, page } = await openGame();
    const finger = await touchscreen(page);
    await dragSideways(page, finger, 10);
    await finger.up();
    await waitForState(page, (s) => phaseOf(s) === RUNNING, 'the run to start');
    await setPageHidden(page, true);
    const hidden = await state(page);
    await page.waitForTimeout(600);
    const stillHidden = await state(page);
    assert.equal(stillHidden.seconds, hidden.seconds, 'game time went on in a hidden tab');
    assert.equal(playerOf(stillHidden).z, playerOf(hidden).z, 'the character ran on in a hidden tab');

    await setPageHidden(page, false);
    const shown = await waitForState(page, (s) => s.seconds > hidden.seconds, 'the game to go on');
    // The 600 ms spent hidden are not made up for on the first frame back.
    assert.ok(shown.seconds - hidden.seconds < 0.3, `game time jumped by ${shown.seconds - hidden.seconds} s`);
    await context.close();
  });
});

describe('offline', () => {
  test('after one visit the game, its content package included, starts with the network off', async () => {
    const { context, page, errors } = await openGame();
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    await context.setOffline(true);
    await page.reload();
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    const s = await state(page);
    assert.equal(phaseOf(s), START);
    assert.equal(levelOf(s), 1);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
