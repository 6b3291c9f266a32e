// How the site reaches a phone: the build's pre-compressed copies are served with the right
// encoding and headers, a first visit downloads the game once (the service worker takes its
// copies from what the page fetched), play goes on offline after that visit, and a new build's
// service worker replaces the old cache.
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

import {
  gameState, int32SaveBytes, repoRoot, requireSite, serveFolder, serveSiteForFile, settleStorage, skipUnlessBrowserStack,
  touchscreen, waitFor, waitForFirstFrame, waitForGameState, writeGameFile,
} from './harness.mjs';

skipUnlessBrowserStack();

const webBuild = process.env.WEB_BUILD_DIR || path.join(repoRoot, 'build/web');
const site = path.join(webBuild, 'site');
requireSite(site);

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const PLAY_TIMEOUT_MS = 60000;
// What a first visit may cost beyond one copy of the site: request overhead, a 304 here and there.
const FIRST_VISIT_ALLOWANCE = 1.1;

// The files the service worker keeps, as its stamped list names them ('./' is index.html).
function cachedFiles() {
  const text = readFileSync(path.join(site, 'sw.js'), 'utf8');
  const list = text.match(/FILES\s*=\s*\[([^\]]*)\]/);
  assert.ok(list, 'sw.js has no FILES list');
  return [...list[1].matchAll(/'([^']+)'/g)].map((m) => m[1]);
}
const fileOf = (name) => path.join(site, name === './' ? 'index.html' : name);
// One copy of the site as a browser that takes brotli downloads it.
const servedSize = (name) => {
  const file = fileOf(name);
  return existsSync(file + '.br') ? statSync(file + '.br').size : statSync(file).size;
};

// A raw HTTP request (no decoding), so the test sees exactly what was sent.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    request(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

const shared = serveSiteForFile(site);

describe('compression', () => {
  test('the build writes gzip and brotli copies that unpack to the files beside them', () => {
    const compressible = readdirSync(site).filter((n) => /\.(html|js|wasm|data|webmanifest|svg)$/.test(n));
    assert.ok(compressible.includes('game.wasm') && compressible.includes('game.js'));
    for (const name of compressible) {
      const raw = readFileSync(path.join(site, name));
      const gz = path.join(site, name + '.gz');
      assert.ok(existsSync(gz), `${name}.gz is missing`);
      assert.ok(gunzipSync(readFileSync(gz)).equals(raw), `${name}.gz does not unpack to ${name}`);
      const br = path.join(site, name + '.br');
      // brotli is optional on a build machine; where a copy exists it must be right.
      if (existsSync(br)) assert.ok(brotliDecompressSync(readFileSync(br)).equals(raw), `${name}.br does not unpack to ${name}`);
    }
  });

  const cases = [
    // [what the browser accepts, the coding it must get]
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip;q=0.5', 'gzip'],
    ['identity', null],
    [null, null],
  ];
  for (const [accept, coding] of cases) {
    test(`Accept-Encoding ${accept === null ? '(none)' : `"${accept}"`} gets ${coding || 'the plain file'}`, async () => {
      for (const name of ['game.wasm', 'game.js', 'game.data', 'index.html']) {
        const want = coding === 'br' && !existsSync(path.join(site, name + '.br')) ? 'gzip' : coding;
        const r = await get(shared.server.url + name, accept === null ? {} : { 'Accept-Encoding': accept });
        assert.equal(r.status, 200, name);
        assert.equal(r.headers['content-encoding'], want || undefined, `${name}: Content-Encoding`);
        assert.equal(r.headers.vary, 'Accept-Encoding', `${name}: Vary`);
        assert.equal(r.headers['cache-control'], 'no-cache', `${name}: Cache-Control`);
        const suffix = want === 'br' ? '.br' : want === 'gzip' ? '.gz' : '';
        assert.ok(r.body.equals(readFileSync(path.join(site, name + suffix))), `${name}: body is not ${name}${suffix}`);
        assert.equal(+r.headers['content-length'], r.body.length, `${name}: Content-Length`);
      }
    });
  }

  test('MIME types are the ones browsers insist on, and a known copy gets a 304', async () => {
    const types = { 'game.wasm': 'application/wasm', 'game.js': 'text/javascript; charset=utf-8',
      'index.html': 'text/html; charset=utf-8', 'manifest.webmanifest': 'application/manifest+json',
      'icon-192.png': 'image/png', 'game.data': 'application/octet-stream' };
    for (const [name, type] of Object.entries(types)) {
      const r = await get(shared.server.url + name, { 'Accept-Encoding': 'gzip, br' });
      assert.equal(r.headers['content-type'], type, name);
      const again = await get(shared.server.url + name, { 'Accept-Encoding': 'gzip, br', 'If-None-Match': r.headers.etag });
      assert.equal(again.status, 304, `${name}: revalidation`);
      assert.equal(again.body.length, 0);
    }
    // Each encoding is its own representation: a gzip ETag never validates the brotli copy.
    const gz = await get(shared.server.url + 'game.wasm', { 'Accept-Encoding': 'gzip' });
    const br = await get(shared.server.url + 'game.wasm', { 'Accept-Encoding': 'br', 'If-None-Match': gz.headers.etag });
    assert.equal(br.status, existsSync(path.join(site, 'game.wasm.br')) ? 200 : 304);
    assert.equal((await get(shared.server.url + 'no-such-file.js')).status, 404);
    assert.equal((await get(shared.server.url + '..%2f..%2fCMakeCache.txt')).status, 404);
  });
});

// The page's caches of this game: name and number of entries.
const gameCaches = (page) => page.evaluate(async () => Promise.all((await caches.keys())
  .filter((k) => k.startsWith('smashrunner-'))
  .map(async (k) => ({ name: k, entries: (await (await caches.open(k)).keys()).length }))));

async function waitForCaches(page, predicate, what, timeout = PLAY_TIMEOUT_MS) {
  const deadline = Date.now() + timeout;
  let last = null;
  while (Date.now() < deadline) {
    last = await gameCaches(page);
    if (predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`timed out waiting for ${what}; caches: ${JSON.stringify(last)}`);
}

// Waits until the page's service worker controls it and holds every file of its list.
async function waitForOfflineCopy(page, count) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: PLAY_TIMEOUT_MS });
  return waitForCaches(page, (c) => c.length === 1 && c[0].entries === count, `one cache of ${count} files`);
}

describe('one download', () => {
  test('a first visit downloads each file once; the game then starts with the network off', async () => {
    const files = cachedFiles();
    const oneCopy = files.filter((f) => f !== 'index.html').reduce((sum, f) => sum + servedSize(f), 0);
    const context = await shared.browser.newContext(PHONE);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const first = shared.server.requests.length;
    await page.goto(shared.server.url);
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    await waitForOfflineCopy(page, new Set(files).size);

    const visit = shared.server.requests.slice(first);
    const sent = visit.reduce((sum, r) => sum + r.bytes, 0);
    assert.ok(sent <= FIRST_VISIT_ALLOWANCE * oneCopy,
      `a first visit sent ${sent} bytes, more than ${FIRST_VISIT_ALLOWANCE} x one copy (${oneCopy} bytes): ` +
      JSON.stringify(visit));
    for (const name of ['game.wasm', 'game.data', 'game.js']) {
      const bodies = visit.filter((r) => r.path === '/' + name && r.bytes > 0);
      assert.equal(bodies.length, 1, `${name} was downloaded ${bodies.length} times: ${JSON.stringify(visit)}`);
      assert.equal(bodies[0].coding, existsSync(path.join(site, name + '.br')) ? 'br' : 'gzip', `${name} coding`);
    }

    await context.setOffline(true);
    await page.reload();
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    const s = await page.evaluate(() => window.gameDebug.state());
    assert.equal(s.phase, 'Start');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('later levels', () => {
  // Level 3 on: each a file of its own, kept by the service worker once fetched.
  const later = existsSync(path.join(site, 'Resources/Levels'))
    ? readdirSync(path.join(site, 'Resources/Levels')).filter((n) => /^Level\d+\.json$/.test(n)) : [];

  test('are not in the first download and each is a file of the site', async () => {
    assert.ok(later.length > 0, 'the site has no later levels');
    assert.ok(!later.some((n) => /^Level[12]\.json$/.test(n)), 'levels 1 and 2 ship with the first download');
    assert.ok(!cachedFiles().some((f) => f.startsWith('Resources/')), 'a later level is on the install list');
    for (const name of later) {
      const r = await get(`${shared.server.url}Resources/Levels/${name}`, { 'Accept-Encoding': 'gzip' });
      assert.equal(r.status, 200, name);
      assert.match(r.headers['content-type'], /application\/json/, name);
      JSON.parse(gunzipSync(r.body).toString('utf8'));
    }
  });

  test('one fetched while online is there offline', async () => {
    const context = await shared.browser.newContext(PHONE);
    const page = await context.newPage();
    await page.goto(shared.server.url);
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: PLAY_TIMEOUT_MS });
    const url = 'Resources/Levels/' + later[0];
    const online = await page.evaluate((u) => fetch(u).then((r) => r.text()), url);
    await context.setOffline(true);
    const offline = await page.evaluate((u) => fetch(u).then((r) => r.text()).catch((e) => 'failed: ' + e), url);
    assert.equal(offline, online);
    const other = await page.evaluate((u) => fetch(u).then(() => 'served').catch(() => 'failed'),
      'Resources/Levels/' + later[later.length - 1]);
    assert.equal(other, later.length > 1 ? 'failed' : 'served', 'a level never fetched is not there offline');
    await context.close();
  });
});

describe('playing on', () => {
  // Level 2 won in play on a fresh install (the save says level 1 is behind it): level 3 comes
  // from the site while level 2 runs, loads in its place, and its run starts.
  test('into level 3, fetched while level 2 is played', async () => {
    const context = await shared.browser.newContext(PHONE);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(shared.server.url);
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    await writeGameFile(page, '/data/lastLevelNum.vexil', int32SaveBytes(2));
    await settleStorage(page);
    const first = shared.server.requests.length;
    await page.reload();
    await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
    const level3Fetches = () => shared.server.requests.slice(first).filter((r) => r.path === '/Resources/Levels/Level3.json');
    const start = await waitForGameState(page, (s) => s.level === 2 && s.phase === 'Start', 'level 2 to wait for its run');
    assert.equal(start.template, 2);

    // A press on the track starts the run; level 2 is won without steering.
    const finger = await touchscreen(page);
    // The middle of a rect of `s` (drawing-buffer pixels, origin bottom-left; a slow renderer
    // may have had the page lower the scale since the start).
    const tapAt = async (s, [x, y, w, h]) => {
      const scale = s.screen[0] / PHONE.viewport.width;
      await finger.down((x + w / 2) / scale, PHONE.viewport.height - (y + h / 2) / scale);
      await finger.up();
    };
    await finger.down(195, 420);
    await finger.up();
    await waitForGameState(page, (s) => s.phase === 'Running', 'level 2 to run');
    const won = await waitForGameState(page, (s) => s.panels?.success && s.rects['Canvas/SuccessPanel/NextButton'],
      'level 2 to be won', 4 * PLAY_TIMEOUT_MS);
    const fetched = level3Fetches();
    assert.equal(fetched.length, 1, `level 3 was fetched ${fetched.length} times while level 2 ran`);
    assert.equal(fetched[0].status, 200);

    await tapAt(won, won.rects['Canvas/SuccessPanel/NextButton']);
    const next = await waitForGameState(page, (s) => s.level === 3 && s.phase === 'Start', 'level 3 to load');
    assert.equal(next.template, 3, 'another track stood in for level 3');
    await finger.down(195, 420);
    await finger.up();
    const running = await waitForGameState(page, (s) => s.phase === 'Running' && s.playerPosition[2] > next.playerPosition[2] + 1,
      'level 3\'s run to start');
    assert.equal(running.level, 3);
    assert.ok(running.gates.length > 0, 'level 3 has no gates on its track');
    assert.equal(level3Fetches().length, 1, 'level 3 was fetched again when it loaded');
    assert.deepEqual(errors, []);
    await finger.detach();
    await context.close();
  });
});

// A site copy on its own server, a phone context on it with the service worker in control,
// and the console's lines; closed and removed by the returned close().
async function ownSite(prepare = () => {}) {
  const dir = mkdtempSync(path.join(os.tmpdir(), `delivery-${process.pid}-`));
  const copy = path.join(dir, 'site');
  cpSync(site, copy, { recursive: true });
  prepare(copy);
  const server = await serveFolder(copy);
  const context = await shared.browser.newContext(PHONE);
  const page = await context.newPage();
  const errors = [];
  const lines = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(server.url);
  await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: PLAY_TIMEOUT_MS });
  return {
    copy, server, context, page, errors, lines,
    close: async () => {
      await context.close();
      await server.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

async function seedSave(page, saves) {
  for (const [key, value] of Object.entries(saves)) await writeGameFile(page, `/data/${key}.vexil`, int32SaveBytes(value));
  await settleStorage(page);
}

// A level file and its compressed copies, as the site serves it.
function putLevel(copy, name, bytes) {
  const file = path.join(copy, 'Resources/Levels', name);
  writeFileSync(file, bytes);
  writeFileSync(file + '.gz', gzipSync(bytes));
  if (existsSync(file + '.br')) writeFileSync(file + '.br', brotliCompressSync(bytes));
}

describe('a level the site cannot give', () => {
  // A returning player at level 3 on a site without that file: the fetch's failure is one
  // error line, and the game starts with another track in its place.
  test('is one error line and another track stands in', async () => {
    const o = await ownSite((copy) => {
      for (const suffix of ['', '.gz', '.br']) rmSync(path.join(copy, 'Resources/Levels/Level3.json' + suffix), { force: true });
    });
    try {
      await seedSave(o.page, { lastLevelNum: 3 });
      await o.page.reload();
      await waitForFirstFrame(o.page, PLAY_TIMEOUT_MS);
      const s = await waitForGameState(o.page, (st) => st.phase === 'Start', 'the game to wait for its run');
      assert.notEqual(s.template, 3, 'level 3 was played though the site has no file for it');
      // Once at the start, and again when the level manager wants it.
      const failed = o.lines.filter((l) => l.includes('Levels/Level3 could not be fetched (HTTP 404)'));
      assert.ok(failed.length >= 1, `no line for the missing level: ${JSON.stringify(o.lines)}`);
      assert.ok(o.lines.some((l) => l.includes('no level template at "Levels/Level3"')), JSON.stringify(o.lines));
      assert.ok(o.server.requests.some((r) => r.path === '/Resources/Levels/Level4.json' && r.status === 200),
        'the level after it was not fetched');
      assert.deepEqual(o.errors, []);
    } finally {
      await o.close();
    }
  });
});

describe('a level the network does not give', () => {
  // A returning player at level 3, whose level 3 was never fetched, reloads while the network
  // fails it: the game still starts, level 2's track stands in with the level's number kept,
  // one line says why; once the network gives it again, level 3 plays.
  const cases = [
    // [what the network does, how it is undone, the line that tells it]
    ['is offline', async (o) => { await o.context.setOffline(true); return () => o.context.setOffline(false); }, 'no answer'],
    ['never answers', async (o) => {
      await o.context.route('**/Resources/Levels/Level3.json', () => {});
      return () => o.context.unrouteAll({ behavior: 'ignoreErrors' });
    }, 'no answer'],
    ['gives a cut-off file', async (o) => {
      const good = readFileSync(path.join(o.copy, 'Resources/Levels/Level3.json'));
      putLevel(o.copy, 'Level3.json', good.subarray(0, good.length >> 1));
      return () => putLevel(o.copy, 'Level3.json', good);
    }, 'not a whole file'],
    ['gives a page that is not the level', async (o) => {
      const good = readFileSync(path.join(o.copy, 'Resources/Levels/Level3.json'));
      putLevel(o.copy, 'Level3.json', Buffer.from('<!doctype html><title>Sign in to the Wi-Fi</title>'));
      return () => putLevel(o.copy, 'Level3.json', good);
    }, 'not a whole file'],
  ];
  for (const [what, fail, told] of cases) {
    test(`${what}: another track stands in, the save is kept, and level 3 plays once it comes`, async () => {
      const o = await ownSite();
      try {
        await seedSave(o.page, { lastLevelNum: 3 });
        const undo = await fail(o);
        await o.page.reload();
        await waitForFirstFrame(o.page, PLAY_TIMEOUT_MS);
        const s = await waitForGameState(o.page, (st) => st.phase === 'Start', 'the game to wait for its run');
        assert.equal(s.level, 3);
        assert.equal(s.template, 2, 'the nearest earlier track stands in');
        assert.equal(s.texts['Canvas/SafeArea/LevelPill/LevelText'], 'LEVEL 3');
        assert.ok(o.lines.some((l) => l.includes(`Levels/Level3 could not be fetched (${told}`)), JSON.stringify(o.lines));
        assert.equal(await o.page.evaluate(() => caches.match('Resources/Levels/Level3.json').then((hit) => !!hit)), false,
          'the service worker kept a level that did not come whole');

        await undo();
        await o.page.reload();
        await waitForFirstFrame(o.page, PLAY_TIMEOUT_MS);
        const again = await waitForGameState(o.page, (st) => st.phase === 'Start', 'the game to wait for its run again');
        assert.equal(again.level, 3, 'the level number moved');
        assert.equal(again.template, 3, 'level 3 did not play once the network gave it');
        assert.deepEqual(o.errors, []);
      } finally {
        await o.close();
      }
    });
  }
});

describe('past the last level', () => {
  test('levels 49 to 52 count on, and after 50 an earlier track plays, offline too', async () => {
    const o = await ownSite();
    try {
      for (const level of [49, 50, 51, 52]) {
        await seedSave(o.page, { lastLevelNum: level, lastLoadedLevelNum: 50 });
        await o.page.reload();
        await waitForFirstFrame(o.page, PLAY_TIMEOUT_MS);
        const s = await waitForGameState(o.page, (st) => st.phase === 'Start', `level ${level} to wait for its run`);
        assert.equal(s.level, level);
        assert.equal(s.texts['Canvas/SafeArea/LevelPill/LevelText'], `LEVEL ${level}`);
        if (level <= 50) assert.equal(s.template, level);
        else assert.ok(s.template >= 1 && s.template < 50, `level ${level} played template ${s.template}`);
      }
      // Tracks played on earlier visits are kept by the service worker; offline, a reload past
      // the last level draws among them instead of falling back to the first ones.
      const played = [];
      for (let n = 3; n <= 49; ++n) played.push(`Resources/Levels/Level${n}.json`);
      await o.page.evaluate((urls) => Promise.all(urls.map((u) => fetch(u).then((r) => r.text()))), played);
      await waitFor(o.page, (p) => p.evaluate((urls) => Promise.all(urls.map((u) => caches.match(u)))
        .then((hits) => hits.every((h) => !!h)), played), (all) => all, 'the service worker to keep the played levels');
      await o.context.setOffline(true);
      const drawn = new Set();
      for (let i = 0; i < 3; ++i) {
        await seedSave(o.page, { lastLevelNum: 51, lastLoadedLevelNum: 30 });
        o.lines.length = 0;
        await o.page.reload();
        await waitForFirstFrame(o.page, PLAY_TIMEOUT_MS);
        const s = await waitForGameState(o.page, (st) => st.phase === 'Start', 'level 51 to wait for its run offline');
        assert.equal(s.level, 51);
        assert.ok(s.template >= 1 && s.template <= 50 && s.template !== 30, `template ${s.template}`);
        assert.ok(!o.lines.some((l) => l.includes('no level template')), JSON.stringify(o.lines));
        drawn.add(s.template);
      }
      assert.ok([...drawn].some((t) => t > 2), `offline, only the first download's tracks were drawn: ${[...drawn]}`);
      assert.deepEqual(o.errors, []);
    } finally {
      await o.close();
    }
  });
});

describe('a new build', () => {
  // A running page keeps its build: the new service worker waits beside it, and the next load
  // takes it over before the game loads, so the page never mixes the two builds' files.
  test('its service worker waits while the old build plays, then replaces the old cache', async () => {
    // A copy of the site whose service worker is then stamped anew, as a rebuild would.
    const dir = mkdtempSync(path.join(os.tmpdir(), `delivery-${process.pid}-`));
    try {
      const copy = path.join(dir, 'site');
      cpSync(site, copy, { recursive: true });
      const other = await serveFolder(copy);
      const context = await shared.browser.newContext(PHONE);
      try {
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        await page.goto(other.url);
        await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
        const [oldCache] = await waitForOfflineCopy(page, new Set(cachedFiles()).size);
        await page.evaluate(() => {
          window.firstController = navigator.serviceWorker.controller;
          window.controllerChanges = 0;
          navigator.serviceWorker.addEventListener('controllerchange', () => { window.controllerChanges += 1; });
        });

        const sw = path.join(copy, 'sw.js');
        const text = readFileSync(sw, 'utf8').replace(/smashrunner-[0-9a-f]+/, 'smashrunner-0123456789abcdef');
        writeFileSync(sw, text);
        writeFileSync(sw + '.gz', gzipSync(text));
        writeFileSync(sw + '.br', brotliCompressSync(text));
        await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          await r.update();
        });
        await waitFor(page, (p) => p.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null),
          (waiting) => waiting, 'the new build\'s worker to be installed');
        const names = (await gameCaches(page)).map((c) => c.name).sort();
        assert.deepEqual(names, [oldCache.name, 'smashrunner-0123456789abcdef'].sort(), 'both builds are kept while the old one plays');
        assert.equal((await gameState(page)).phase, 'Start');
        assert.deepEqual(await page.evaluate(async () => [navigator.serviceWorker.controller === window.firstController,
          window.controllerChanges, (await navigator.serviceWorker.getRegistration()).waiting !== null]), [true, 0, true],
        'the new worker took over a page that was running (same controller, its changes, a worker waiting)');

        await page.reload();
        await waitForFirstFrame(page, PLAY_TIMEOUT_MS);
        const [now] = await waitForCaches(page, (c) => c.length === 1 && c[0].name !== oldCache.name,
          'the new cache alone');
        assert.equal(now.name, 'smashrunner-0123456789abcdef');
        assert.equal(now.entries, oldCache.entries);
        assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting), null);
        assert.equal((await gameState(page)).phase, 'Start');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
        await other.close();
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
