// The web platform without the game: our page, the WebGL 2 chain, touch, sound unlock,
// saves in IndexedDB, visibility pause, vibration, links, analytics lines and offline play,
// all on the smoke program (app/web/smoke).
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  keepScale, launchChromiumProfile, repoRoot, requireSite, serveSiteForFile, setPageHidden, settleStorage,
  skipUnlessBrowserStack, touchscreen, waitForFirstFrame, waitForGameState,
} from './harness.mjs';
import { countColours, decodePng } from './png.mjs';

skipUnlessBrowserStack();

const webBuild = process.env.WEB_BUILD_DIR || path.join(repoRoot, 'build/web');
const site = path.join(webBuild, 'smoke');
const shots = path.join(webBuild, 'screenshots');
requireSite(site);
mkdirSync(shots, { recursive: true });

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

const shared = serveSiteForFile(site);

async function openPage(options = PHONE) {
  const context = await keepScale(await shared.browser.newContext(options));
  const page = await context.newPage();
  const errors = [];
  const consoleLines = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  await page.goto(shared.server.url);
  await waitForFirstFrame(page);
  return { context, page, errors, consoleLines };
}

const state = (page) => page.evaluate(() => window.gameDebug.state());

describe('first frame', () => {
  test('draws more than one colour on a phone-sized canvas, screenshot kept', async () => {
    const { context, page, errors } = await openPage();
    const file = path.join(shots, 'smoke-first-frame.png');
    await page.locator('#canvas').screenshot({ path: file });
    const image = decodePng(readFileSync(file));
    assert.ok(countColours(image) > 10, `only ${countColours(image)} colours in ${file}`);
    assert.equal(await page.locator('#loading').isVisible(), false, 'loading screen still shown');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('layout', () => {
  const cases = [
    // name, context options, expected CSS box of the canvas
    ['phone portrait fills the screen', PHONE, { width: 390, height: 844, x: 0 }],
    // The game keeps to a 9:16 column inside a wide canvas (C++ side), whose sides show its world.
    ['desktop fills the window too', { viewport: { width: 1280, height: 720 } },
      { width: 1280, height: 720, x: 0 }],
  ];
  for (const [name, options, box] of cases) {
    test(name, async () => {
      const { context, page } = await openPage(options);
      const rect = await page.locator('#canvas').boundingBox();
      assert.ok(Math.abs(rect.width - box.width) <= 1, `width ${rect.width}`);
      assert.ok(Math.abs(rect.height - box.height) <= 1, `height ${rect.height}`);
      assert.ok(Math.abs(rect.x - box.x) <= 1, `x ${rect.x}`);
      // The drawing buffer matches the box at the device's pixel ratio, so nothing is blurred.
      const ratio = options.deviceScaleFactor || 1;
      const [w, h] = [Math.round(box.width * ratio), Math.round(box.height * ratio)];
      await waitForGameState(page, (s) => s.width === w && s.height === h, `a ${w} x ${h} drawing buffer`, 5000);
      await context.close();
    });
  }
});

describe('touch', () => {
  test('a finger drag arrives as a held button moving with the finger', async () => {
    const { context, page } = await openPage();
    const finger = await touchscreen(page);
    await finger.drag([100, 400], [300, 600]);
    let s = await waitForGameState(page, (st) => st.cursorX > 0, 'the finger to arrive');
    assert.equal(s.pressed, true);
    // Drawing-buffer pixels: CSS pixels times the device pixel ratio of 2.
    assert.ok(Math.abs(s.cursorX - 600) <= 2 && Math.abs(s.cursorY - 1200) <= 2, JSON.stringify(s));
    await finger.up();
    s = await waitForGameState(page, (st) => !st.pressed, 'the finger to lift');
    assert.equal(s.pressed, false);
    await context.close();
  });

  test('the page does not scroll or zoom under a drag', async () => {
    const { context, page } = await openPage();
    const finger = await touchscreen(page);
    await finger.drag([200, 700], [200, 100]);
    await finger.up();
    const view = await page.evaluate(() => ({ y: window.scrollY, scale: window.visualViewport.scale }));
    assert.deepEqual(view, { y: 0, scale: 1 });
    await context.close();
  });

  test('sound made before any touch is unlocked by the first touch', async () => {
    // Headless Chromium lets audio play without a gesture, so a stand-in context that starts
    // suspended, as on a phone, shows whether the page resumes it.
    const context = await keepScale(await shared.browser.newContext(PHONE));
    await context.addInitScript(() => {
      window.AudioContext = class {
        constructor() { this.state = 'suspended'; }
        resume() { this.state = 'running'; return Promise.resolve(); }
        suspend() { this.state = 'suspended'; return Promise.resolve(); }
      };
    });
    const page = await context.newPage();
    await page.goto(shared.server.url);
    await waitForFirstFrame(page);
    await page.evaluate(() => { window.testAudio = new AudioContext(); });
    assert.equal(await page.evaluate(() => window.testAudio.state), 'suspended');
    const finger = await touchscreen(page);
    await finger.down(200, 400);
    await finger.up();
    assert.equal(await page.evaluate(() => window.testAudio.state), 'running');
    await context.close();
  });
});

describe('saves', () => {
  test('files written in the data folder survive a reload', async () => {
    const { context, page } = await openPage();
    assert.equal((await state(page)).visits, 1);
    await page.locator('#canvas').focus();
    await page.keyboard.press('s');
    await page.keyboard.press('s');
    await waitForGameState(page, (s) => s.saves === 2, 'two saves');
    // Written back by themselves: nothing in the program asks for it.
    await page.waitForFunction(() => window.gameDebug.persisted >= 2, null, { timeout: 5000 });
    await settleStorage(page, 5000);
    await page.reload();
    await waitForFirstFrame(page);
    const s = await state(page);
    assert.equal(s.visits, 2);
    assert.equal(s.saves, 2);
    await context.close();
  });

  test('a fresh browser profile starts without saves', async () => {
    const { context, page } = await openPage();
    const s = await state(page);
    assert.equal(s.visits, 1);
    assert.equal(s.saves, 0);
    await context.close();
  });
});

describe('visibility', () => {
  test('a hidden tab stops the frames and a shown one starts them again', async () => {
    const { context, page } = await openPage();
    await setPageHidden(page, true);
    const atHide = (await state(page)).frames;
    await page.waitForTimeout(400);
    const whileHidden = await state(page);
    assert.equal(whileHidden.hidden, true);
    assert.ok(whileHidden.frames <= atHide + 1, `frames went on: ${atHide} -> ${whileHidden.frames}`);
    await setPageHidden(page, false);
    await waitForGameState(page, (s) => s.frames > whileHidden.frames + 5, 'the frames to go on');
    assert.equal((await state(page)).hidden, false);
    await context.close();
  });
});

describe('vibration, links and analytics', () => {
  async function withRecorders() {
    const context = await keepScale(await shared.browser.newContext(PHONE));
    await context.addInitScript(() => {
      window.recorded = { vibrate: [], open: [] };
      navigator.vibrate = (pattern) => { window.recorded.vibrate.push(pattern); return true; };
      window.open = (...args) => { window.recorded.open.push(args); return null; };
    });
    const page = await context.newPage();
    const lines = [];
    page.on('console', (m) => lines.push({ type: m.type(), text: m.text() }));
    await page.goto(shared.server.url);
    await waitForFirstFrame(page);
    await page.locator('#canvas').focus();
    return { context, page, lines };
  }

  test('vibration gets the pattern the game asks for', async () => {
    const { context, page } = await withRecorders();
    await page.keyboard.press('v');
    await page.waitForFunction(() => window.recorded.vibrate.length > 0);
    assert.deepEqual(await page.evaluate(() => window.recorded.vibrate), [[30, 50, 30]]);
    await context.close();
  });

  test('a web link opens in a new tab cut off from the game', async () => {
    const { context, page } = await withRecorders();
    await page.keyboard.press('l');
    await page.waitForFunction(() => window.recorded.open.length > 0);
    assert.deepEqual(await page.evaluate(() => window.recorded.open),
      [['https://example.com/smoke', '_blank', 'noopener,noreferrer']]);
    await context.close();
  });

  test('a script link is refused with one error line', async () => {
    const { context, page, lines } = await withRecorders();
    await page.keyboard.press('k');
    const refused = () => lines.filter((l) => l.type === 'error' && l.text.includes('refused to open'));
    // The refusal and any opening would come from the same call: once the line is here, so is that.
    for (let i = 0; i < 500 && !refused().length; ++i) await page.waitForTimeout(20);
    assert.deepEqual(await page.evaluate(() => window.recorded.open), []);
    const refusals = refused();
    assert.equal(refusals.length, 1);
    await context.close();
  });

  test('an analytics event is one console line', async () => {
    const { context, page, lines } = await withRecorders();
    await page.keyboard.press('e');
    await page.waitForFunction(() => window.gameDebug.analytics.length === 1);
    assert.ok(lines.some((l) => l.type === 'log' && l.text === 'analytics: SmokeEvent 1 2'));
    await context.close();
  });
});

describe('install and offline', () => {
  test('the manifest makes the page installable', async () => {
    const profile = mkdtempSync(path.join(os.tmpdir(), 'web-install-'));
    const context = await launchChromiumProfile(profile, { viewport: { width: 390, height: 844 } });
    try {
      const page = await context.newPage();
      await page.goto(shared.server.url);
      await waitForFirstFrame(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
      assert.equal(manifest.display, 'fullscreen');
      assert.equal(manifest.orientation, 'portrait');
      for (const icon of manifest.icons) {
        const type = await page.evaluate((src) => fetch(src).then((r) => (r.ok ? r.headers.get('content-type') : 'missing')), icon.src);
        assert.equal(type, icon.type, icon.src);
      }
    } finally {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });

  test('after one visit the game loads and draws with the network off', async () => {
    const { context, page } = await openPage();
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The first visit is not controlled yet; wait until the worker has taken the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    await context.setOffline(true);
    await page.reload();
    await waitForFirstFrame(page);
    const s = await state(page);
    assert.ok(s.frames >= 1);
    assert.equal(s.visits, 2, 'saves were kept offline too');
    await context.close();
  });
});
