// What the web play benchmarks share: a fresh phone page (390 x 844, touch, at a device scale)
// with the game loaded and the run started by a tap, real touch events through the DevTools
// protocol, full-width swipes at a phone's touch rate, and their figures.
import os from 'node:os';

import { keepScale } from '../../tests/browser/harness.mjs';

export const loadAverage = () => os.loadavg().map((v) => v.toFixed(2)).join(' ');
export const quantile = (values, q) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};

// The page at `url` on a phone, `initScripts` ([function, argument] pairs) run before it loads,
// up to the game's first state; `beforeTap(cdp)` runs just before the tap that starts the run.
export async function startRunOnPhone(browser, url, scale, initScripts = [], beforeTap = async () => {}) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: scale, hasTouch: true, isMobile: true,
  });
  await keepScale(context);  // the page would step a slow renderer's scale down mid-play
  for (const [script, arg] of initScripts) await context.addInitScript(script, arg);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })),
  });
  await page.goto(url);
  await page.waitForFunction(() => window.gameDebug && window.gameDebug.firstFrameMs !== null, null, { timeout: 90000 });
  await page.waitForFunction(async () => (await window.gameDebug.state()) !== null, null, { timeout: 90000 });
  await beforeTap(cdp);
  await touch('touchStart', [[195, 560]]);
  await touch('touchEnd', []);
  return { context, page, touch };
}

// A full-width swipe from x the way of `direction` (1 right, -1 left), 20 moves 16 ms apart, and
// the finger lifted; returns where it ended.
export async function swipe(touch, x, direction) {
  await touch('touchStart', [[x, 600]]);
  for (let i = 0; i < 20; ++i) {
    x = Math.max(2, Math.min(388, x + direction * 19));
    await touch('touchMove', [[x, 600]]);
    await new Promise((resolve) => setTimeout(resolve, 16));
  }
  await touch('touchEnd', []);
  return x;
}
