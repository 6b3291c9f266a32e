// Our page around the game: sizing, touch, sound unlock, visibility, install, and a small
// debug hook (window.gameDebug) that the browser tests and the web benchmark read.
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
  var FRAME_WINDOW_MS = 2000;
  var scaleCap = MAX_PIXEL_RATIO;

  var debug = {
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
    // True while saves are still on their way to IndexedDB.
    storageBusy: function () {
      return typeof Module.storageBusy === 'function' ? Module.storageBusy() : false;
    },
    state: function () {
      if (!Module.calledRun || typeof Module._web_debug_state !== 'function') return null;
      return JSON.parse(Module.UTF8ToString(Module._web_debug_state()));
    },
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
    held = heldSideways();
    turnHint.hidden = !held;
    debug.held = held;
    if (held) suspendAudio(); else if (!document.hidden) resumeAudio();
    if (Module.calledRun && typeof Module._web_set_held === 'function') Module._web_set_held(held ? 1 : 0);
  }

  function fitStage() {
    applyHold();
    // The canvas always fills the window: on a wide one the game keeps to a 9:16 column in
    // the middle (C++ side) and the sides show more of its world, not bars.
    var w = window.innerWidth, h = window.innerHeight;
    stage.style.width = w + 'px';
    stage.style.height = h + 'px';
    measureSafeArea();
    var ratio = pixelRatio();
    debug.pixelRatio = ratio;
    var bw = Math.max(1, Math.round(w * ratio)), bh = Math.max(1, Math.round(h * ratio));
    if (typeof Module.setCanvasSize === 'function') {
      if (canvas.width !== bw || canvas.height !== bh) Module.setCanvasSize(bw, bh);
    } else {
      canvas.width = bw;
      canvas.height = bh;
    }
  }
  window.addEventListener('resize', fitStage);
  function pixelRatio() { return Math.min(window.devicePixelRatio || 1, scaleCap); }

  // The frame's pace, from the browser's own frame times: over each two-second window of a
  // visible, upright page, a median frame slower than SLOW_FRAME_MS lowers the scale one step.
  // Never back up, so the picture does not pump; a resize starts a fresh window (it costs a
  // frame or two by itself). Tests that read pixel positions keep the scale fixed with
  // window.gameFixedScale set before the page loads.
  function watchFramePace() {
    if (window.gameFixedScale) return;
    var intervals = [], last = null, windowStart = null, width = 0, height = 0;
    function lowerStep(ratio) {
      for (var i = 0; i < SCALE_STEPS.length; ++i) if (SCALE_STEPS[i] < ratio - 0.01) return SCALE_STEPS[i];
      return null;
    }
    function restart() { intervals.length = 0; last = null; windowStart = null; }
    function tick(now) {
      // Compared as numbers: this runs every frame and should leave nothing to collect.
      var resized = canvas.width !== width || canvas.height !== height;
      if (document.hidden || held || resized) { width = canvas.width; height = canvas.height; restart(); }
      else {
        if (last !== null) intervals.push(now - last);
        last = now;
        if (windowStart === null) windowStart = now;
        if (now - windowStart >= FRAME_WINDOW_MS && intervals.length >= 8) {
          intervals.sort(function (a, b) { return a - b; });
          var median = intervals[intervals.length >> 1];
          var ratio = pixelRatio(), lower = lowerStep(ratio);
          if (median > SLOW_FRAME_MS && lower !== null) {
            scaleCap = lower;
            debug.scaleSteps.push({ from: ratio, to: lower, medianMs: Math.round(median * 10) / 10 });
            fitStage();
          }
          restart();
        }
      }
      if (lowerStep(pixelRatio()) !== null) requestAnimationFrame(tick);
    }
    requestAnimationFrame(tick);
  }

  // env(safe-area-inset-*) is only readable through a styled element.
  var insetProbe = document.createElement('div');
  insetProbe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
    'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(insetProbe);
  // Measured when the layout changes, not every frame (reading styles forces a layout).
  var insets = [0, 0, 0, 0];
  function measureSafeArea() {
    // Only a stage that fills the screen reaches under the notch.
    var fills = stage.clientWidth >= window.innerWidth - 1 && stage.clientHeight >= window.innerHeight - 1;
    if (!fills) { insets = [0, 0, 0, 0]; return; }
    var style = getComputedStyle(insetProbe);
    insets = [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft]
      .map(function (v) { return parseFloat(v) || 0; });
  }
  function safeAreaInsets() { return insets; }
  window.addEventListener('orientationchange', fitStage);

  // Sound: browsers start every AudioContext suspended until a user gesture. Remember each
  // context the game makes and resume them from the first real touch, click or key.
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
  var hiddenSuspended = false;
  function unlockAudio() {
    if (document.hidden) return;
    // The game makes its sound device on the first gesture after it has loaded.
    if (Module.calledRun && typeof Module._web_start_audio === 'function') Module._web_start_audio();
    audioContexts.forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume().catch(function () {});
    });
    debug.audioUnlocked = true;
  }
  ['touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (event.isTrusted) unlockAudio();
    }, true);
  });

  // Touch: the GLFW layer takes touches as mouse buttons but never reads their position, so
  // the primary finger is handed on as mouse events with the finger's coordinates. This
  // listener runs first (capture on window) and keeps the raw touch from GLFW and from the
  // page's own scrolling and zooming.
  var finger = null;
  function forwardTouch(event, mouseType) {
    var touch = null;
    for (var i = 0; i < event.changedTouches.length; ++i) {
      var t = event.changedTouches[i];
      if (mouseType === 'mousedown' ? finger === null : t.identifier === finger) { touch = t; break; }
    }
    if (!touch) return;
    if (mouseType === 'mousedown') finger = touch.identifier;
    if (mouseType === 'mouseup') finger = null;
    canvas.dispatchEvent(new MouseEvent(mouseType, {
      bubbles: true, cancelable: true, view: window,
      clientX: touch.clientX, clientY: touch.clientY, screenX: touch.screenX, screenY: touch.screenY,
      button: 0, buttons: mouseType === 'mouseup' ? 0 : 1,
    }));
  }
  [['touchstart', 'mousedown'], ['touchmove', 'mousemove'], ['touchend', 'mouseup'],
   ['touchcancel', 'mouseup']].forEach(function (pair) {
    window.addEventListener(pair[0], function (event) {
      if (event.target !== canvas) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.isTrusted) unlockAudio();
      forwardTouch(event, pair[1]);
    }, { capture: true, passive: false });
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // Hidden tab or a phone held sideways: the game pauses itself (C++ side); here the sound
  // stops with it.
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
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) suspendAudio();
    else if (!held) resumeAudio();
  });

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    safeAreaInsets: safeAreaInsets,
    onAnalytics: function (line) { debug.analytics.push(line); },
    onLinkOpened: function (url) { debug.links.push(url); },
    onDataPersisted: function (ok) { if (ok) debug.persisted += 1; },
    onRuntimeInitialized: fitStage,
    onFrameDrawn: function () {
      if (debug.firstFrameMs === null) {
        debug.firstFrameMs = performance.now();
        registerServiceWorker();
        watchFramePace();
        // A touch while the game was loading already allowed sound.
        if (debug.audioUnlocked) unlockAudio();
      }
      loading.hidden = true;
      fitStage();
    },
    onProblem: function (text) { showProblem('The game could not start: ' + text); },
    onAbort: function (what) { showProblem('The game stopped: ' + what); },
  };

  // Only a look for the API: a trial context would cost as much as the game's own (a long task
  // before the first paint), and the game reports a context it cannot get by itself.
  if (typeof WebGL2RenderingContext === 'undefined') {
    showProblem('This browser cannot show the game: it needs WebGL 2.');
    return;
  }
  fitStage();

  function loadGame() {
    var script = document.createElement('script');
    script.src = 'game.js';
    script.async = true;
    script.onerror = function () { showProblem('The game could not be loaded. Check the connection and reload.'); };
    document.body.appendChild(script);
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
  })(loadGame);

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
