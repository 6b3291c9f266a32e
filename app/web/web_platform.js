// The browser side of app/web/WebPlatform.h, linked with --js-library. It runs wherever the
// game runs: in a dedicated worker (the page handed it the canvas as an OffscreenCanvas) or on
// the page's main thread. Either way the page (page/page.js) keeps the DOM, the input, the
// sound, vibration, links and the service worker, and the two talk only in messages:
// Module.postToPage(message, transfer) goes to the page, Module.fromPage(message) comes from
// it. The loader (page/game-worker.js, or page.js itself) provides the first and calls the
// second; nothing here knows which side of a thread the page is on.

mergeInto(LibraryManager.library, {
  // What the page last said about itself, and the timing figures it may ask for.
  $WebHost__deps: ['$WebStore', '$specialHTMLTargets'],
  $WebHost__postset: 'WebHost.init();',
  $WebHost: {
    cssWidth: 1,
    cssHeight: 1,
    insets: [0, 0, 0, 0],  // CSS pixels: top, right, bottom, left
    hidden: false,
    held: false,
    running: false,  // the game is up: input and page events reach it
    audioReady: false,
    extraFrameMs: 0,  // tests: every frame made this much slower (start.extraFrameMs)
    // Multisampling: true or false when the page asks (start.antialias, the frame benchmark's
    // knob), else on unless WebGL runs on a software renderer, where four samples a pixel
    // measured +71 % time between frames and about twice the page's blocking time. A phone's
    // GPU resolves them in its tiles. Holds what the context was made with once it is made.
    antialias: undefined,
    // The last stepped frames: how long each one's work took, and the time from the one
    // before (ms), for the frame time benchmark.
    frameWorkMs: [],
    frameGapMs: [],
    frameStartedAt: null,
    lastSteppedAt: null,
    // Input delay: for each event not yet used by a frame, when it happened and when it came
    // (ms on the shared clock); for the last events used, that and when the frame began.
    inputTimes: [],
    delays: [],        // {at, came, used, frameBefore}
    ticks: [],         // when each of the last animation frames began: the one after a frame shows it
    lateEvents: 0,     // used by a later frame than the first that began after they came
    usedEvents: 0,
    lastFrameAt: -Infinity,
    // The frame's pace, over windows of two seconds of a visible, upright game.
    paceWindowMs: 2000,
    paceIntervals: [],
    paceLast: null,
    paceStart: null,
    // The clock both sides of a worker share: performance.now() of each starts at its own
    // origin, the sum does not.
    now: function() { return performance.timeOrigin + performance.now(); },
    // Whether WebGL is drawn by the CPU (SwiftShader, llvmpipe): asked of a throwaway context,
    // since multisampling cannot be changed once the game's own context is made.
    softwareRenderer: function() {
      try {
        var probe = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(1, 1)
                                                           : document.createElement('canvas');
        var gl = probe.getContext('webgl2');
        if (!gl) return false;
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
        return /swiftshader|llvmpipe|softpipe|software/i.test(name);
      } catch (e) {
        return false;
      }
    },
    post: function(message, transfer) {
      if (typeof Module['postToPage'] === 'function') Module['postToPage'](message, transfer || []);
    },
    init: function() {
      var start = Module['start'] || {};
      // The canvas the program's WebGL context goes on (WebCanvas.cpp asks for "!canvas").
      specialHTMLTargets['!canvas'] = Module['canvas'];
      if (start.size) WebHost.resize(start.size);
      WebHost.hidden = !!start.hidden;
      WebHost.held = !!start.held;
      WebHost.extraFrameMs = +start.extraFrameMs || 0;
      WebHost.antialias = typeof start.antialias === 'boolean' ? start.antialias : undefined;
      if (+start.saveGapMs > 0) WebStore.minGapMs = +start.saveGapMs;  // tests: a longer gap
      Module['fromPage'] = WebHost.receive;
    },
    resize: function(size) {
      WebHost.cssWidth = Math.max(1, size.cssWidth);
      WebHost.cssHeight = Math.max(1, size.cssHeight);
      WebHost.insets = size.insets || [0, 0, 0, 0];
      var canvas = Module['canvas'];
      if (canvas && (canvas.width !== size.bufferWidth || canvas.height !== size.bufferHeight)) {
        canvas.width = size.bufferWidth;
        canvas.height = size.bufferHeight;
      }
      WebHost.restartPace();
    },
    call: function(name, args) {
      var f = Module['_' + name];
      if (WebHost.running && typeof f === 'function') return f.apply(null, args);
    },
    receive: function(m) {
      switch (m.type) {
        case 'pointer':
          if (!WebHost.running) return;
          WebHost.inputTimes.push({ at: m.time, came: WebHost.now() });
          WebHost.call('web_pointer', [m.kind, m.x, m.y]);
          return;
        case 'key':
          WebHost.call('web_key', [m.character]);
          return;
        case 'steer-key':
          WebHost.call('web_steer_key', [m.key, m.down ? 1 : 0]);
          return;
        case 'resize':
          WebHost.resize(m);
          return;
        case 'visibility':
          WebHost.hidden = !!m.hidden;
          // A hidden tab may never run the waiting write-back timer: write back at once.
          if (WebHost.hidden) WebStore.flush();
          WebHost.restartPace();
          WebHost.call('web_visibility_changed', [WebHost.hidden ? 1 : 0]);
          return;
        case 'held':
          WebHost.held = !!m.held;
          WebHost.restartPace();
          WebHost.call('web_set_held', [WebHost.held ? 1 : 0]);
          return;
        case 'pagehide':
          WebStore.flush();
          return;
        case 'audio':
          WebHost.audioReady = true;
          WebHost.call('web_start_audio', []);
          return;
        case 'debug':
          WebHost.post({ type: 'debug-reply', id: m.id, value: WebHost.debug(m) });
          return;
      }
    },
    // The tests' and the benchmark's questions (window.gameDebug on the page).
    debug: function(m) {
      switch (m.what) {
        case 'state': {
          var f = Module['_web_debug_state'];
          if (!WebHost.running || typeof f !== 'function') return null;
          return JSON.parse(UTF8ToString(f()));
        }
        case 'storage-busy':
          return WebStore.busy();
        case 'write-backs':
          return WebStore.writeBacks.slice();
        case 'write-file':
          FS.writeFile(m.path, new Uint8Array(m.bytes));
          return true;
        case 'input':
          return { used: WebHost.usedEvents, late: WebHost.lateEvents, events: WebHost.delays.slice(), ticks: WebHost.ticks.slice() };
        case 'frames':
          return { antialias: WebHost.antialias, workMs: WebHost.frameWorkMs.slice(), gapMs: WebHost.frameGapMs.slice(),
            heapBytes: HEAP8.length };
      }
      return null;
    },
    keep: function(list, value) {
      list.push(value);
      if (list.length > 2048) list.splice(0, list.length - 1024);
    },
    frameDone: function() {
      if (WebHost.frameStartedAt === null) return;
      WebHost.keep(WebHost.frameWorkMs, performance.now() - WebHost.frameStartedAt);
      WebHost.frameStartedAt = null;
    },
    restartPace: function() {
      WebHost.paceIntervals.length = 0;
      WebHost.paceLast = null;
      WebHost.paceStart = null;
    },
    // Every animation frame; `stepped` when the game stepped (and so used its input).
    frame: function(stepped) {
      var now = WebHost.now();
      WebHost.keep(WebHost.ticks, now);
      if (stepped) {
        var started = performance.now();
        if (WebHost.lastSteppedAt !== null) WebHost.keep(WebHost.frameGapMs, started - WebHost.lastSteppedAt);
        WebHost.lastSteppedAt = started;
        WebHost.frameStartedAt = started;
      }
      if (WebHost.extraFrameMs > 0) {
        var end = performance.now() + WebHost.extraFrameMs;
        while (performance.now() < end) {}
      }
      if (stepped) {
        var times = WebHost.inputTimes;
        for (var i = 0; i < times.length; ++i) {
          WebHost.usedEvents += 1;
          // A frame began after the event came and before this one: the event waited a frame.
          if (WebHost.lastFrameAt > times[i].came) WebHost.lateEvents += 1;
          WebHost.delays.push({ at: times[i].at, came: times[i].came, used: now, frameBefore: WebHost.lastFrameAt });
        }
        if (WebHost.delays.length > 512) WebHost.delays.splice(0, WebHost.delays.length - 512);
        times.length = 0;
        WebHost.lastFrameAt = now;
      }
      if (WebHost.hidden || WebHost.held) { WebHost.restartPace(); return; }
      if (WebHost.paceLast !== null) WebHost.paceIntervals.push(now - WebHost.paceLast);
      WebHost.paceLast = now;
      if (WebHost.paceStart === null) WebHost.paceStart = now;
      if (now - WebHost.paceStart >= WebHost.paceWindowMs && WebHost.paceIntervals.length >= 8) {
        var intervals = WebHost.paceIntervals.sort(function(a, b) { return a - b; });
        WebHost.post({ type: 'frame-pace', medianMs: intervals[intervals.length >> 1] });
        WebHost.restartPace();
      }
    },
  },

  // Saves survive a reload through IndexedDB. Every file written, renamed or removed under
  // the mounted folder is written back on its own, so no save path has to remember to ask.
  // The write-back waits for the current wasm call to finish (a save is a write to a
  // temporary file and a rename; the database must see the renamed file) and runs one at a
  // time: changes that land while one is in flight queue exactly one more. Write-backs start
  // at most every minGapMs, so a burst of saves (a kill pays money, each a save) is copied
  // once; a purchase, a level's end (web_persist_now) and a hidden or closed page copy at once.
  $WebStore: {
    mountPath: null,
    minGapMs: 250,
    lastStart: null,  // never yet (a library's -Infinity would reach game.js as null anyway)
    timer: null,
    syncing: false,
    pending: false,
    writeBacks: [],  // when each write-back started and why: {at, why}
    inMount: function(path) {
      return WebStore.mountPath !== null && typeof path === 'string' &&
        (path === WebStore.mountPath || path.indexOf(WebStore.mountPath + '/') === 0);
    },
    parentInMount: function(path) {
      try { return WebStore.inMount(FS.lookupPath(path, { parent: true }).path); } catch (e) { return false; }
    },
    busy: function() { return WebStore.syncing || WebStore.pending || WebStore.timer !== null; },
    schedule: function() {
      if (WebStore.mountPath === null || WebStore.timer !== null) return;
      var wait = WebStore.lastStart === null ? 0
        : Math.max(0, WebStore.lastStart + WebStore.minGapMs - performance.now());
      WebStore.timer = setTimeout(function() { WebStore.timer = null; WebStore.persist('timer'); }, wait);
    },
    persist: function(why) {
      if (WebStore.syncing) { WebStore.pending = true; return; }
      WebStore.syncing = true;
      WebStore.lastStart = performance.now();
      WebStore.writeBacks.push({ at: WebStore.lastStart, why: why });
      if (WebStore.writeBacks.length > 64) WebStore.writeBacks.shift();
      WebStore.writeBack(function(error) {
        WebStore.syncing = false;
        if (error) Module['printErr']('storage: could not write saves to IndexedDB: ' + error);
        WebHost.post({ type: 'persisted', ok: !error });
        if (WebStore.pending) { WebStore.pending = false; WebStore.persist('again'); }
      });
    },
    // Timestamps of what the database holds, as this page last wrote or read it. With them a
    // write-back queues its whole transaction in the same turn, instead of first reading the
    // database's list of files: a reload right after a purchase then finds the transaction
    // already sent and committed, not still waiting on that read.
    remote: null,
    localTimes: function(mount) {
      var times = null;
      IDBFS.getLocalSet(mount, function(error, local) {  // calls back at once
        if (error) return;
        times = {};
        Object.keys(local.entries).forEach(function(path) { times[path] = local.entries[path]['timestamp'].getTime(); });
      });
      return times;
    },
    writeBack: function(callback) {
      var mount = FS.lookupPath(WebStore.mountPath).node.mount;
      var db = IDBFS.dbs[mount.mountpoint];
      var remote = WebStore.remote;
      var local = WebStore.localTimes(mount);
      if (!db || remote === null || local === null) {
        // Not known yet, or a write failed: the library's full comparison with the database.
        FS.syncfs(false, function(error) {
          WebStore.remote = error ? null : local;
          callback(error);
        });
        return;
      }
      var create = Object.keys(local).filter(function(path) { return remote[path] !== local[path]; }).sort();
      var remove = Object.keys(remote).filter(function(path) { return !(path in local); }).sort().reverse();
      if (!create.length && !remove.length) { callback(null); return; }
      var failed = null;
      var fail = function(error) { if (failed === null) failed = error || 'write failed'; };
      var transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        WebStore.remote = null;
        callback(e);
        return;
      }
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      var finish = function() {
        WebStore.remote = failed === null ? local : null;
        callback(failed);
      };
      transaction.oncomplete = finish;
      transaction.onabort = function() { fail(transaction.error || 'aborted'); finish(); };
      transaction.onerror = function(e) { fail(transaction.error); e.preventDefault(); };
      create.forEach(function(path) {
        IDBFS.loadLocalEntry(path, function(error, entry) {
          if (error) return fail(error);
          IDBFS.storeRemoteEntry(store, path, entry, function(error) { if (error) fail(error); });
        });
      });
      remove.forEach(function(path) {
        IDBFS.removeRemoteEntry(store, path, function(error) { if (error) fail(error); });
      });
      if (transaction.commit) transaction.commit();
    },
    // What waits for the timer starts now.
    flush: function() {
      if (WebStore.timer === null) return;
      clearTimeout(WebStore.timer);
      WebStore.timer = null;
      WebStore.persist('flush');
    },
    watch: function() {
      var close = FS.close, rename = FS.rename, unlink = FS.unlink, rmdir = FS.rmdir;
      FS.close = function(stream) {
        var wrote = (stream.flags & 3) !== 0;  // access mode: 0 read-only, 1 write, 2 both
        var path = stream.path;
        var result = close.apply(this, arguments);
        if (wrote && WebStore.inMount(path)) WebStore.schedule();
        return result;
      };
      FS.rename = function(from, to) {
        var result = rename.apply(this, arguments);
        if (WebStore.parentInMount(from) || WebStore.parentInMount(to)) WebStore.schedule();
        return result;
      };
      [['unlink', unlink], ['rmdir', rmdir]].forEach(function(entry) {
        FS[entry[0]] = function(path) {
          var result = entry[1].apply(this, arguments);
          if (WebStore.parentInMount(path)) WebStore.schedule();
          return result;
        };
      });
    },
  },

  web_mount_persistent__deps: ['$WebStore', '$IDBFS', '$WebHost'],
  web_mount_persistent: function(pathPtr, onReady) {
    var path = UTF8ToString(pathPtr).replace(/\/+$/, '') || '/';
    var ready = function() { {{{ makeDynCall('v', 'onReady') }}}(); };
    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      // Without a database (private mode, old browser) the game still runs; saves last only
      // for this visit.
      Module['printErr']('storage: no persistent saves in this browser (' + e + ')');
      ready();
      return;
    }
    FS.syncfs(true, function(error) {
      if (error) {
        Module['printErr']('storage: could not load saves from IndexedDB: ' + error);
      } else {
        WebStore.mountPath = FS.lookupPath(path).path;
        WebStore.remote = WebStore.localTimes(FS.lookupPath(path).node.mount);  // just read from it
        WebStore.watch();
      }
      ready();
    });
  },

  web_persist_data__deps: ['$WebStore'],
  web_persist_data: function() { WebStore.schedule(); },

  web_persist_now__deps: ['$WebStore'],
  web_persist_now: function() { WebStore.flush(); },

  web_running__deps: ['$WebHost'],
  web_running: function() {
    WebHost.running = true;
    // What the page said while the program was loading.
    if (WebHost.held) WebHost.call('web_set_held', [1]);
    if (WebHost.audioReady) WebHost.call('web_start_audio', []);
  },

  web_canvas_size__deps: ['$WebHost'],
  web_canvas_size: function(out) {
    var canvas = Module['canvas'];
    HEAP32[out >> 2] = canvas ? canvas.width : 0;
    HEAP32[(out >> 2) + 1] = canvas ? canvas.height : 0;
    HEAP32[(out >> 2) + 2] = WebHost.cssWidth;
    HEAP32[(out >> 2) + 3] = WebHost.cssHeight;
  },

  // The game's frames and its put-off calls, here rather than through emscripten's main loop
  // and async calls: those bring its whole browser library (fullscreen, pointer lock, image
  // and audio decoding, a timing scheduler), about a sixth of game.js, for what this page does
  // with requestAnimationFrame and setTimeout. Both threads the game runs on have them.
  // A frame that throws ends the loop, as emscripten's does.
  $WebLoop: {
    frame: 0,
    paused: false,
    waiting: false,  // an animation frame is asked for
    ask: function() {
      if (WebLoop.waiting || WebLoop.paused || !WebLoop.frame) return;
      WebLoop.waiting = true;
      requestAnimationFrame(WebLoop.run);
    },
    run: function() {
      WebLoop.waiting = false;
      if (WebLoop.paused || ABORT) return;
      {{{ makeDynCall('v', 'WebLoop.frame') }}}();
      WebLoop.ask();
    },
  },
  web_run_every_frame__deps: ['$WebLoop'],
  web_run_every_frame: function(frame) {
    WebLoop.frame = frame;
    WebLoop.ask();
  },
  web_pause_frames__deps: ['$WebLoop'],
  web_pause_frames: function(paused) {
    WebLoop.paused = paused !== 0;
    WebLoop.ask();
  },
  web_call_soon: function(f, arg) {
    setTimeout(function() { if (!ABORT) {{{ makeDynCall('vi', 'f') }}}(arg); }, 0);
  },

  // Level files the game fetches, into the program's file system. A body that is not JSON (a
  // cut-off download, a captive portal's page) is refused, so it is not taken for the level.
  $WebFiles__deps: ['$PATH'],
  $WebFiles: {
    // No answer in this long is no answer: a network that swallows requests must not hold the
    // start (it waits for the saved level) or the level after, which a fallback stands in for.
    timeoutMs: 8000,
    keep: function(file, bytes) {
      bytes = new Uint8Array(bytes);
      JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
      FS.mkdirTree(PATH.dirname(file));
      FS.writeFile(file, bytes);
    },
  },

  // A file of the site into the program's file system (a level, fetched when first wanted),
  // then onDone(arg, 1, status) once it is there, or onDone(arg, 0, status) when it could not
  // be had (status 0: no answer, offline or timed out; 2xx: not a whole file). The callback
  // runs in a task of its own.
  web_fetch_file__deps: ['$WebFiles'],
  web_fetch_file: function(urlPtr, filePtr, arg, onDone) {
    var url = UTF8ToString(urlPtr), file = UTF8ToString(filePtr);
    var abort = new AbortController();  // aborting a fetch that has ended does nothing
    setTimeout(function() { abort.abort(); }, WebFiles.timeoutMs);
    var done = function(ok, status) {
      setTimeout(function() { if (!ABORT) {{{ makeDynCall('viii', 'onDone') }}}(arg, ok, status); }, 0);
    };
    fetch(url, { signal: abort.signal }).then(function(response) {
      if (!response.ok) return done(0, response.status);
      return response.arrayBuffer().then(function(bytes) {
        try {
          WebFiles.keep(file, bytes);
        } catch (e) {
          return done(0, response.status);  // the game's line names the file
        }
        done(1, response.status);
      });
    }).catch(function() { done(0, 0); });
  },

  // The levels the service worker kept on earlier visits (sw.js names their caches
  // "smashrunner-levels-..."), copied into `dir` before the game starts: past the last level
  // any of them may be drawn, offline too, and a fresh page has only the first download.
  web_restore_cached_files__deps: ['$WebFiles'],
  web_restore_cached_files: function(prefixPtr, dirPtr, onDone) {
    var prefix = new URL(UTF8ToString(prefixPtr), location.href).href, dir = UTF8ToString(dirPtr);
    var each = function(list, f) { return Promise.all(list.map(f)); };
    (typeof caches === 'undefined' ? Promise.resolve() : caches.keys().then(function(names) {
      return each(names.filter(function(n) { return n.indexOf('smashrunner-levels-') === 0; }), function(name) {
        return caches.open(name).then(function(cache) {
          return cache.keys().then(function(requests) {
            // The worker keeps nothing but files under the prefix (sw.js).
            return each(requests, function(request) {
              return cache.match(request).then(function(r) { return r.arrayBuffer(); })
                .then(function(bytes) { WebFiles.keep(dir + '/' + request.url.slice(prefix.length), bytes); })
                .catch(function() {});
            });
          });
        });
      });
    })).catch(function() {}).then(function() {
      setTimeout(function() { if (!ABORT) {{{ makeDynCall('v', 'onDone') }}}(); }, 0);
    });
  },

  web_frame_tick__deps: ['$WebHost'],
  web_frame_tick: function(stepped) { WebHost.frame(stepped !== 0); },
  web_frame_done__deps: ['$WebHost'],
  web_frame_done: function() { WebHost.frameDone(); },
  web_wants_antialias__deps: ['$WebHost'],
  web_wants_antialias: function() {
    if (typeof WebHost.antialias !== 'boolean') WebHost.antialias = !WebHost.softwareRenderer();
    return WebHost.antialias ? 1 : 0;
  },

  // The page vibrates (workers have no navigator.vibrate) and refuses before the first gesture.
  web_vibrate__deps: ['$WebHost'],
  web_vibrate: function(patternPtr, count) {
    var pattern = [];
    for (var i = 0; i < count; ++i) pattern.push(HEAP32[(patternPtr >> 2) + i]);
    WebHost.post({ type: 'vibrate', pattern: pattern });
  },

  // Only link kinds the game uses, so a bad URL in content cannot run script in our origin; the
  // page opens it in a new tab cut off from ours (noopener).
  web_open_url__deps: ['$WebHost'],
  web_open_url: function(urlPtr) {
    var url = UTF8ToString(urlPtr);
    var scheme = (url.match(/^([a-zA-Z][a-zA-Z0-9+.-]*):/) || [])[1];
    scheme = scheme ? scheme.toLowerCase() : '';
    if (scheme !== 'http' && scheme !== 'https' && scheme !== 'market') {
      Module['printErr']('links: refused to open "' + url + '": only http, https and market links');
      return 0;
    }
    WebHost.post({ type: 'open-url', url: url });
    return 1;
  },

  web_log_analytics__deps: ['$WebHost'],
  web_log_analytics: function(linePtr) {
    WebHost.post({ type: 'analytics', line: UTF8ToString(linePtr) });
  },

  web_is_page_hidden__deps: ['$WebHost'],
  web_is_page_hidden: function() { return WebHost.hidden ? 1 : 0; },

  // The phone's notch and rounded corners in drawing-buffer pixels: top, right, bottom, left.
  web_safe_area_insets__deps: ['$WebHost'],
  web_safe_area_insets: function(out) {
    var canvas = Module['canvas'];
    var scale = canvas ? canvas.width / WebHost.cssWidth : 1;
    for (var i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = Math.round((WebHost.insets[i] || 0) * scale);
  },

  web_report_problem__deps: ['$WebHost'],
  web_report_problem: function(textPtr) {
    WebHost.post({ type: 'problem', text: UTF8ToString(textPtr) });
  },

  // The canvas gave no WebGL 2 context: the page may try again on its main thread.
  web_report_no_context__deps: ['$WebHost'],
  web_report_no_context: function() { WebHost.post({ type: 'no-context' }); },

  web_frame_drawn__deps: ['$WebHost'],
  web_frame_drawn: function() { WebHost.post({ type: 'frame-drawn' }); },

  // Sound: the page's Web Audio plays it (page.js), clips sent once.
  web_audio_clip__deps: ['$WebHost'],
  web_audio_clip: function(id, samplesPtr, count, sampleRate) {
    var samples = HEAP16.slice(samplesPtr >> 1, (samplesPtr >> 1) + count);
    WebHost.post({ type: 'audio-clip', id: id, sampleRate: sampleRate, samples: samples }, [samples.buffer]);
  },
  web_audio_play__deps: ['$WebHost'],
  web_audio_play: function(voice, clip, volume, loop) {
    WebHost.post({ type: 'audio-play', voice: voice, clip: clip, volume: volume, loop: loop !== 0 });
  },
  web_audio_stop__deps: ['$WebHost'],
  web_audio_stop: function(voice) { WebHost.post({ type: 'audio-stop', voice: voice }); },

  // The decimal separator of the browser's language: the mark its number format puts in 1.5.
  web_decimal_separator: function(out, size) {
    var separator = '.';
    try {
      var parts = new Intl.NumberFormat(navigator.languages && navigator.languages.length ? navigator.languages
                                                                                        : navigator.language).formatToParts(1.5);
      for (var i = 0; i < parts.length; ++i)
        if (parts[i].type === 'decimal') separator = parts[i].value;
    } catch (e) {}
    stringToUTF8(separator, out, size);
  },
});
