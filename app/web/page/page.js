// Our page around the game: sizing, touch, sound, vibration, links, visibility, install, and a
// small debug hook (window.gameDebug) that the browser tests and the web benchmarks read.
//
// Where the browser can hand a canvas to a worker (OffscreenCanvas with WebGL 2), the game runs
// whole in a dedicated worker (game-worker.js) and this thread only keeps what needs the page;
// elsewhere the same game.js runs here. The two sides talk in the same messages either way:
// only the transport differs (postMessage, or a direct call).
'use strict';

(function () {
  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var loading = document.getElementById('loading');
  var problem = document.getElementById('problem');

  // Full device scale up to 3: text and the rails' edges stay sharp on today's phones, as
  // long as the frame holds. A phone that cannot keep up draws at the next lower scale.
  var MAX_PIXEL_RATIO = 3;
  var SCALE_STEPS = [3, 2, 1.5];
  var SLOW_FRAME_MS = 25;     // a median frame slower than 40 a second
  var scaleCap = MAX_PIXEL_RATIO;

  // The main thread runs the game where the browser has no OffscreenCanvas, and when asked:
  // ?thread=main, or window.gameOnMainThread set before the page loads (tests).
  var onMainThread = !!window.gameOnMainThread || /[?&]thread=main(&|$)/.test(location.search) ||
    typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined' ||
    typeof canvas.transferControlToOffscreen !== 'function';

  // The game's side: a worker, or game.js on this thread (Module.fromPage once loaded).
  var worker = null;
  var waiting = [];  // messages for a game.js that is still loading on this thread
  function send(message, transfer) {
    if (worker) { worker.postMessage(message, transfer || []); return; }
    // Before the worker starts: its start message carries the page as it is then.
    if (!onMainThread) return;
    if (!window.Module || typeof Module.fromPage !== 'function') { waiting.push(message); return; }
    while (waiting.length) Module.fromPage(waiting.shift());
    Module.fromPage(message);
  }

  // Questions to the game (tests, benchmarks): each answered by a 'debug-reply'.
  var questions = {};
  var nextQuestion = 1;
  function ask(what, extra) {
    return new Promise(function (resolve) {
      var id = nextQuestion++;
      questions[id] = resolve;
      var message = { type: 'debug', id: id, what: what };
      for (var key in extra || {}) message[key] = extra[key];
      send(message);
    });
  }

  var debug = {
    thread: onMainThread ? 'main' : 'worker',
    firstFrameMs: null,
    // The drawing buffer's scale now, and each step down: {from, to, medianMs}.
    pixelRatio: null,
    scaleSteps: [],
    analytics: [],
    links: [],
    persisted: 0,
    audioUnlocked: false,
    // The state of each AudioContext the page has made ('suspended', 'running', ...).
    audioStates: function () { return audioContexts.map(function (ctx) { return ctx.state; }); },
    // These ask the game, wherever it runs, and so answer with a promise.
    // The game's state (null before the game runs).
    state: function () { return ask('state'); },
    // True while saves are still on their way to IndexedDB.
    storageBusy: function () { return ask('storage-busy'); },
    // When each write-back to IndexedDB started and why ('timer', 'flush', 'again').
    writeBacks: function () { return ask('write-backs'); },
    writeFile: function (path, bytes) { return ask('write-file', { path: path, bytes: Array.from(bytes) }); },
    // Input events used by frames, how many waited a frame, and their delays in ms.
    input: function () { return ask('input'); },
    // The last stepped frames: {antialias, workMs: [...], gapMs: [...]}.
    frames: function () { return ask('frames'); },
  };
  window.gameDebug = debug;

  function showProblem(text) {
    problem.textContent = text;
    problem.hidden = false;
    loading.hidden = true;
  }

  // A phone turned sideways would get a thin column: hint to turn it back and hold the game,
  // as a hidden tab does, until it is upright. Desktop windows (a fine pointer) never count.
  var turnHint = document.createElement('div');
  turnHint.id = 'turn-hint';
  turnHint.className = 'overlay';
  turnHint.hidden = true;
  turnHint.style.cssText = 'position:fixed;inset:0;z-index:10;flex-direction:column;background:rgba(20,40,70,.82);';
  turnHint.innerHTML = '<div style="font-size:64px;line-height:1;transform:rotate(90deg)">&#9647;</div>' +
    '<div style="margin-top:18px">Turn your phone upright to play</div>';
  document.body.appendChild(turnHint);
  var coarsePointer = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  function heldSideways() {
    var vw = window.innerWidth, vh = window.innerHeight;
    return !!(coarsePointer && coarsePointer.matches) && vw > vh && vh < 600;
  }
  var held = false;
  function applyHold() {
    var now = heldSideways();
    turnHint.hidden = !now;
    debug.held = now;
    if (now) suspendAudio(); else if (!document.hidden) resumeAudio();
    if (now !== held) { held = now; send({ type: 'held', held: held }); }
  }

  // The canvas always fills the window: on a wide one the game keeps to a 9:16 column in the
  // middle and the sides show more of its world, not bars.
  var size = null;   // what the game was last told: CSS and drawing-buffer sizes, insets
  var canvasLeft = 0, canvasTop = 0;
  function measure() {
    var w = window.innerWidth, h = window.innerHeight;
    stage.style.width = w + 'px';
    stage.style.height = h + 'px';
    var insets = measureSafeArea();
    var ratio = pixelRatio();
    debug.pixelRatio = ratio;
    var rect = canvas.getBoundingClientRect();
    canvasLeft = rect.left;
    canvasTop = rect.top;
    return { cssWidth: w, cssHeight: h, bufferWidth: Math.max(1, Math.round(w * ratio)),
      bufferHeight: Math.max(1, Math.round(h * ratio)), insets: insets };
  }
  function fitStage() {
    applyHold();
    var next = measure();
    if (size && JSON.stringify(next) === JSON.stringify(size)) return;
    size = next;
    var message = { type: 'resize' };
    for (var key in size) message[key] = size[key];
    send(message);
  }
  window.addEventListener('resize', fitStage);
  window.addEventListener('orientationchange', fitStage);
  function pixelRatio() { return Math.min(window.devicePixelRatio || 1, scaleCap); }

  // The game measures its own frames (wherever it runs) and reports the median of each
  // two-second window of a visible, upright page; a median slower than SLOW_FRAME_MS lowers the
  // scale one step. Never back up, so the picture does not pump. Tests that read pixel
  // positions keep the scale fixed with window.gameFixedScale set before the page loads.
  function lowerStep(ratio) {
    for (var i = 0; i < SCALE_STEPS.length; ++i) if (SCALE_STEPS[i] < ratio - 0.01) return SCALE_STEPS[i];
    return null;
  }
  function onFramePace(medianMs) {
    if (window.gameFixedScale || document.hidden || held || debug.firstFrameMs === null) return;
    var ratio = pixelRatio(), lower = lowerStep(ratio);
    if (medianMs <= SLOW_FRAME_MS || lower === null) return;
    scaleCap = lower;
    debug.scaleSteps.push({ from: ratio, to: lower, medianMs: Math.round(medianMs * 10) / 10 });
    fitStage();
  }

  // env(safe-area-inset-*) is only readable through a styled element.
  var insetProbe = document.createElement('div');
  insetProbe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
    'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(insetProbe);
  // Measured when the layout changes, not every frame (reading styles forces a layout).
  function measureSafeArea() {
    // Only a stage that fills the screen reaches under the notch.
    var fills = stage.clientWidth >= window.innerWidth - 1 && stage.clientHeight >= window.innerHeight - 1;
    if (!fills) return [0, 0, 0, 0];
    var style = getComputedStyle(insetProbe);
    return [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft]
      .map(function (v) { return parseFloat(v) || 0; });
  }

  // Sound: browsers start every AudioContext suspended until a user gesture. Remember each
  // context made on the page and resume them from the first real touch, click or key. The
  // game's own context is made at the first gesture after it has drawn (an AudioContext is
  // slow to make, and before a gesture it would stay silent anyway); the game then sends its
  // clips once and its plays, loops and stops as messages.
  var audioContexts = [];
  var NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    var Tracked = function (options) {
      var ctx = new NativeAudioContext(options);
      audioContexts.push(ctx);
      return ctx;
    };
    Tracked.prototype = NativeAudioContext.prototype;
    window.AudioContext = Tracked;
    if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  }
  var sound = null;  // { ctx, clips: [{sampleRate, samples, buffer}], voices: {voice: source}, shots: [voice] }
  var clips = [];
  var MAX_SHOTS = 8;  // one-shot sounds at once; the oldest is cut for a new one
  function startGameAudio() {
    if (sound || !window.AudioContext) return;
    sound = { ctx: new window.AudioContext(), voices: {}, shots: [], loop: 0 };
    send({ type: 'audio' });
  }
  function clipBuffer(id) {
    var clip = clips[id];
    if (!clip) return null;
    if (!clip.buffer) {
      clip.buffer = sound.ctx.createBuffer(1, clip.samples.length, clip.sampleRate);
      var data = clip.buffer.getChannelData(0);
      for (var i = 0; i < clip.samples.length; ++i) data[i] = clip.samples[i] / 32768;
    }
    return clip.buffer;
  }
  function stopVoice(voice) {
    var source = sound && sound.voices[voice];
    if (!source) return;
    delete sound.voices[voice];
    try { source.stop(); } catch (e) { /* already ended */ }
  }
  function playSound(m) {
    if (!sound || typeof sound.ctx.createBufferSource !== 'function') return;
    var buffer = clipBuffer(m.clip);
    if (!buffer) return;
    var source = sound.ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = m.loop;
    var gain = sound.ctx.createGain();
    gain.gain.value = m.volume;
    source.connect(gain).connect(sound.ctx.destination);
    if (m.loop) {
      stopVoice(sound.loop);
      sound.loop = m.voice;
    } else {
      sound.shots = sound.shots.filter(function (v) { return sound.voices[v]; });
      if (sound.shots.length >= MAX_SHOTS) stopVoice(sound.shots.shift());
      sound.shots.push(m.voice);
      source.onended = function () { if (sound.voices[m.voice] === source) delete sound.voices[m.voice]; };
    }
    sound.voices[m.voice] = source;
    source.start();
  }

  var hiddenSuspended = false;
  function unlockAudio() {
    if (document.hidden) return;
    debug.audioUnlocked = true;
    if (debug.firstFrameMs !== null) startGameAudio();
    audioContexts.forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume().catch(function () {});
    });
  }
  ['touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (event.isTrusted) unlockAudio();
    }, true);
  });
  // Hidden tab or a phone held sideways: the game pauses itself; here the sound stops with it.
  function suspendAudio() {
    audioContexts.forEach(function (ctx) {
      if (ctx.state === 'running') { ctx.suspend().catch(function () {}); hiddenSuspended = true; }
    });
  }
  function resumeAudio() {
    if (!hiddenSuspended) return;
    hiddenSuspended = false;
    unlockAudio();
  }

  // Input: the primary finger (or the mouse) goes to the game as press, move and release at
  // CSS pixels from the canvas's corner, with the time it happened, one message an event, in
  // order. A finger comes as pointer events: its moves from pointerrawupdate where the browser
  // has it (Chromium, on a secure page), which is handed over as the finger moves, where
  // pointermove and touchmove wait for the page's next animation frame (a frame later for a
  // game in its worker). The touch listener runs first (capture on window) and keeps the raw
  // touch from the page's own scrolling and zooming and from the mouse events a browser makes
  // up from it.
  var PRESS = 0, MOVE = 1, RELEASE = 2;
  function sendPointer(kind, clientX, clientY, event) {
    send({ type: 'pointer', kind: kind, x: clientX - canvasLeft, y: clientY - canvasTop,
      time: performance.timeOrigin + event.timeStamp });
  }
  var finger = null;  // the pointerId of the finger that steers
  var mouseDown = false;
  [['pointerdown', PRESS], ['onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove', MOVE],
    ['pointerup', RELEASE], ['pointercancel', RELEASE]].forEach(function (pair) {
    window.addEventListener(pair[0], function (event) {
      if (event.pointerType !== 'touch') return;
      var kind = pair[1];
      if (kind === PRESS ? finger !== null || event.target !== canvas : event.pointerId !== finger) return;
      finger = kind === PRESS ? event.pointerId : kind === RELEASE ? null : finger;
      sendPointer(kind, event.clientX, event.clientY, event);
    }, true);
  });
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (event.target !== canvas) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.isTrusted) unlockAudio();
    }, { capture: true, passive: false });
  });
  canvas.addEventListener('mousedown', function (event) {
    if (event.button !== 0 || mouseDown) return;
    mouseDown = true;
    sendPointer(PRESS, event.clientX, event.clientY, event);
  });
  window.addEventListener('mousemove', function (event) {
    if (mouseDown) sendPointer(MOVE, event.clientX, event.clientY, event);
  });
  window.addEventListener('mouseup', function (event) {
    if (event.button !== 0 || !mouseDown) return;
    mouseDown = false;
    sendPointer(RELEASE, event.clientX, event.clientY, event);
  });
  // A release outside the window never arrives: the finger must not stay down.
  window.addEventListener('blur', function () {
    if (!mouseDown) return;
    mouseDown = false;
    send({ type: 'pointer', kind: RELEASE, x: -1, y: -1, time: performance.timeOrigin + performance.now() });
  });
  // The steering keys go as held and let go, by where they sit on the keyboard (event.code,
  // as the desktop reads them), so A and D steer on any layout; the game merges an arrow and
  // its letter. Other keys go as one press of their character.
  var STEER_KEYS = { ArrowLeft: 0, KeyA: 1, ArrowRight: 2, KeyD: 3 };
  var steerHeld = {};
  function sendSteer(code, down) {
    if (!!steerHeld[code] === down) return;
    steerHeld[code] = down;
    send({ type: 'steer-key', key: STEER_KEYS[code], down: down });
  }
  function releaseSteering() {
    for (var code in steerHeld) if (steerHeld[code]) sendSteer(code, false);
  }
  window.addEventListener('keydown', function (event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.code in STEER_KEYS) {
      event.preventDefault();  // an arrow would scroll a page that can scroll
      sendSteer(event.code, true);
      return;
    }
    if (event.repeat || event.key.length !== 1) return;
    send({ type: 'key', character: event.key.toLowerCase().charCodeAt(0) });
  });
  window.addEventListener('keyup', function (event) {
    if (event.code in STEER_KEYS) sendSteer(event.code, false);
  });
  // A key let go in another window or tab never comes back here: the runner must not drift.
  window.addEventListener('blur', releaseSteering);
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  document.addEventListener('visibilitychange', function () {
    if (document.hidden) releaseSteering();
    send({ type: 'visibility', hidden: document.hidden });
    if (document.hidden) suspendAudio();
    else if (!held) resumeAudio();
  });
  // A closing or reloading page: what waits to be saved is written at once.
  window.addEventListener('pagehide', function () { send({ type: 'pagehide' }); });

  function openLink(url) {
    var scheme = (url.match(/^([a-zA-Z][a-zA-Z0-9+.-]*):/) || [])[1];
    scheme = scheme ? scheme.toLowerCase() : '';
    if (scheme !== 'http' && scheme !== 'https' && scheme !== 'market') return;
    // With noopener, window.open returns null even when the tab opened.
    window.open(url, '_blank', 'noopener,noreferrer');
    debug.links.push(url);
  }
  function vibrate(pattern) {
    if (typeof navigator.vibrate !== 'function') return;
    // Browsers refuse (and log an intervention) before the page has had a tap or a key.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    try { navigator.vibrate(pattern); } catch (e) { /* blocked before a user gesture */ }
  }
  function onFirstFrame() {
    if (debug.firstFrameMs !== null) return;
    debug.firstFrameMs = performance.now();
    loading.hidden = true;
    registerServiceWorker();
    // A touch while the game was loading already allowed sound.
    if (debug.audioUnlocked) unlockAudio();
  }

  // What the game sends, from either side.
  function receive(m) {
    switch (m.type) {
      case 'frame-drawn': onFirstFrame(); break;
      case 'log': console.log(m.text); break;
      case 'error': console.error(m.text); break;
      case 'analytics': console.log(m.line); debug.analytics.push(m.line); break;
      case 'open-url': openLink(m.url); break;
      case 'vibrate': vibrate(m.pattern); break;
      case 'audio-clip': clips[m.id] = { sampleRate: m.sampleRate, samples: m.samples, buffer: null }; break;
      case 'audio-play': playSound(m); break;
      case 'audio-stop': stopVoice(m.voice); break;
      case 'persisted': if (m.ok) debug.persisted += 1; break;
      case 'frame-pace': onFramePace(m.medianMs); break;
      case 'debug-reply': {
        var resolve = questions[m.id];
        delete questions[m.id];
        if (resolve) resolve(m.value);
        break;
      }
      case 'no-context':
        if (worker) fallBackToMainThread();
        else showProblem('This browser cannot show the game: it needs WebGL 2.');
        break;
      case 'problem':
        console.error(m.text);
        showProblem('The game could not start: ' + m.text);
        break;
      case 'abort': showProblem('The game stopped: ' + m.text); break;
      case 'load-failed': showProblem('The game could not be loaded. Check the connection and reload.'); break;
    }
  }

  // Only a look for the API: a trial context would cost as much as the game's own (a long task
  // before the first paint), and the game reports a context it cannot get by itself.
  if (typeof WebGL2RenderingContext === 'undefined') {
    showProblem('This browser cannot show the game: it needs WebGL 2.');
    return;
  }
  fitStage();

  function startMessage(transferred) {
    return { type: 'start', canvas: transferred, size: size, hidden: document.hidden, held: held,
      // Tests' knobs: every frame slower by this much; a longer gap between write-backs;
      // multisampling on or off whatever the renderer (the frame time benchmark).
      extraFrameMs: +window.gameFrameExtraMs || 0, saveGapMs: +window.gameSaveGapMs || 0,
      antialias: typeof window.gameAntialias === 'boolean' ? window.gameAntialias : undefined };
  }
  function loadInWorker() {
    worker = new Worker('game-worker.js');
    var own = worker;
    worker.onmessage = function (event) { if (worker === own) receive(event.data); };
    worker.onerror = function (event) {
      if (worker === own) showProblem('The game stopped: ' + (event.message || 'an error in its worker'));
    };
    var offscreen = canvas.transferControlToOffscreen();
    worker.postMessage(startMessage(offscreen), [offscreen]);
  }
  function loadOnMainThread() {
    window.Module = {
      canvas: canvas,
      start: startMessage(null),
      // Never into the page while the game is inside a call of its own.
      postToPage: function (message) { Promise.resolve(message).then(receive); },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.error(text); },
      onAbort: function (what) { showProblem('The game stopped: ' + what); },
    };
    var script = document.createElement('script');
    script.src = 'game.js';
    script.async = true;
    script.onload = function () { send({ type: 'resize', cssWidth: size.cssWidth, cssHeight: size.cssHeight,
      bufferWidth: size.bufferWidth, bufferHeight: size.bufferHeight, insets: size.insets }); };
    script.onerror = function () { showProblem('The game could not be loaded. Check the connection and reload.'); };
    document.body.appendChild(script);
  }
  // A worker whose OffscreenCanvas gives no WebGL 2 (older Safari): the page's own canvas, a
  // fresh one (the old one belongs to the worker now), and the game on this thread.
  function fallBackToMainThread() {
    worker.terminate();
    worker = null;
    var fresh = canvas.cloneNode(false);
    canvas.parentNode.replaceChild(fresh, canvas);
    canvas = fresh;
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    canvas.addEventListener('mousedown', function (event) {
      if (event.button !== 0 || mouseDown) return;
      mouseDown = true;
      sendPointer(PRESS, event.clientX, event.clientY, event);
    });
    onMainThread = true;
    debug.thread = 'main';
    loadOnMainThread();
  }
  var loadStarted = false;
  function loadGame() {
    if (loadStarted) return;
    loadStarted = true;
    if (onMainThread) loadOnMainThread(); else loadInWorker();
  }
  // A new build's service worker waits (sw.js) while this page may be running the old one. It
  // takes over here, before the game loads, and the page loads again from it whole: no file of
  // the old build ever meets one of the new. Should it not take over, the old build plays.
  function loadGameOfOneBuild() {
    var sw = navigator.serviceWorker;
    if (!sw || !sw.controller) return loadGame();
    sw.getRegistration().then(function (r) {
      if (!r || !r.waiting) return loadGame();
      sw.addEventListener('controllerchange', function () { if (debug.firstFrameMs === null) location.reload(); });
      r.waiting.postMessage('take-over');
      setTimeout(loadGame, 3000);
    }, loadGame);
  }
  // The title is painted first, then the game is fetched: once the browser reports the first
  // contentful paint, so the download and the compiling never hold back the page's first
  // content. A hidden tab paints nothing; a browser that reports no paints waits a second.
  (function afterFirstPaint(start) {
    var started = false;
    var go = function () { if (!started) { started = true; start(); } };
    if (document.hidden || typeof PerformanceObserver === 'undefined') return go();
    try {
      new PerformanceObserver(function (list, observer) {
        observer.disconnect();
        setTimeout(go, 0);
      }).observe({ type: 'paint', buffered: true });
    } catch (e) {
      return go();
    }
    setTimeout(go, 1000);
  })(loadGameOfOneBuild);

  // Offline play and home-screen install. Service workers need a secure origin (https or
  // localhost); elsewhere the game simply runs online. Registered once the first frame is
  // drawn: by then the page has every file of the game, so the worker's copies come from the
  // HTTP cache instead of a second download, and it never competes with the loading game.
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.error('offline: service worker not registered: ' + e);
    });
  }
})();
