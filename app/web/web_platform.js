// The browser side of app/web/WebPlatform.h, linked with --js-library.
// Only what C++ cannot reach by itself lives here; the page logic is in page/page.js.

mergeInto(LibraryManager.library, {
  // Saves survive a reload through IndexedDB. Every file written, renamed or removed under
  // the mounted folder is written back on its own, so no save path has to remember to ask.
  // The write-back waits for the current wasm call to finish (a save is a write to a
  // temporary file and a rename; the database must see the renamed file) and runs one at a
  // time: changes that land while one is in flight queue exactly one more. Write-backs start
  // at most every minGapMs, so a burst of saves (a kill pays money, each a save) is copied
  // once; a level's end (web_persist_now) and a hidden or closed page copy at once.
  $WebStore: {
    mountPath: null,
    minGapMs: 250,
    lastStart: -Infinity,
    timer: null,
    syncing: false,
    pending: false,
    inMount: function(path) {
      return WebStore.mountPath !== null && typeof path === 'string' &&
        (path === WebStore.mountPath || path.indexOf(WebStore.mountPath + '/') === 0);
    },
    parentInMount: function(path) {
      try { return WebStore.inMount(FS.lookupPath(path, { parent: true }).path); } catch (e) { return false; }
    },
    schedule: function() {
      if (WebStore.mountPath === null || WebStore.timer !== null) return;
      var wait = Math.max(0, WebStore.lastStart + WebStore.minGapMs - performance.now());
      WebStore.timer = setTimeout(function() { WebStore.timer = null; WebStore.persist(); }, wait);
    },
    persist: function() {
      if (WebStore.syncing) { WebStore.pending = true; return; }
      WebStore.syncing = true;
      WebStore.lastStart = performance.now();
      FS.syncfs(false, function(error) {
        WebStore.syncing = false;
        if (error) console.error('storage: could not write saves to IndexedDB: ' + error);
        if (typeof Module['onDataPersisted'] === 'function') Module['onDataPersisted'](!error);
        if (WebStore.pending) { WebStore.pending = false; WebStore.persist(); }
      });
    },
    // A tab being hidden or closed may never run the waiting timer: write back at once.
    flush: function() {
      if (WebStore.timer === null) return;
      clearTimeout(WebStore.timer);
      WebStore.timer = null;
      WebStore.persist();
    },
    watch: function() {
      document.addEventListener('visibilitychange', function() { if (document.hidden) WebStore.flush(); });
      window.addEventListener('pagehide', WebStore.flush);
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

  web_mount_persistent__deps: ['$WebStore', '$IDBFS'],
  web_mount_persistent: function(pathPtr, onReady) {
    var path = UTF8ToString(pathPtr).replace(/\/+$/, '') || '/';
    var ready = function() { {{{ makeDynCall('v', 'onReady') }}}(); };
    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      // Without a database (private mode, old browser) the game still runs; saves last only
      // for this visit.
      console.error('storage: no persistent saves in this browser (' + e + ')');
      ready();
      return;
    }
    FS.syncfs(true, function(error) {
      if (error) {
        console.error('storage: could not load saves from IndexedDB: ' + error);
      } else {
        WebStore.mountPath = FS.lookupPath(path).path;
        WebStore.watch();
        Module['storageBusy'] = function() {
          return WebStore.syncing || WebStore.pending || WebStore.timer !== null;
        };
      }
      ready();
    });
  },

  web_persist_data__deps: ['$WebStore'],
  web_persist_data: function() { WebStore.schedule(); },

  web_persist_now__deps: ['$WebStore'],
  web_persist_now: function() { WebStore.flush(); },

  web_vibrate: function(patternPtr, count) {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
    // Browsers refuse (and log an intervention) before the page has had a tap or a key.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    var pattern = [];
    for (var i = 0; i < count; ++i) pattern.push(HEAP32[(patternPtr >> 2) + i]);
    try { navigator.vibrate(pattern); } catch (e) { /* blocked before a user gesture */ }
  },

  // Opens in a new tab, cut off from our page (noopener); only link kinds the game uses, so a
  // bad URL in content cannot run script in our origin.
  web_open_url: function(urlPtr) {
    var url = UTF8ToString(urlPtr);
    var scheme = (url.match(/^([a-zA-Z][a-zA-Z0-9+.-]*):/) || [])[1];
    scheme = scheme ? scheme.toLowerCase() : '';
    if (scheme !== 'http' && scheme !== 'https' && scheme !== 'market') {
      console.error('links: refused to open "' + url + '": only http, https and market links');
      return 0;
    }
    // With noopener, window.open returns null even when the tab opened.
    window.open(url, '_blank', 'noopener,noreferrer');
    if (typeof Module['onLinkOpened'] === 'function') Module['onLinkOpened'](url);
    return 1;
  },

  web_log_analytics: function(linePtr) {
    var line = UTF8ToString(linePtr);
    console.log(line);
    if (typeof Module['onAnalytics'] === 'function') Module['onAnalytics'](line);
  },

  web_is_page_hidden: function() {
    return (typeof document !== 'undefined' && document.hidden) ? 1 : 0;
  },

  // The phone's notch and rounded corners in drawing-buffer pixels: top, right, bottom, left.
  web_safe_area_insets: function(out) {
    var insets = typeof Module['safeAreaInsets'] === 'function' ? Module['safeAreaInsets']() : [0, 0, 0, 0];
    var canvas = Module['canvas'];
    var scale = canvas && canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : 1;
    for (var i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = Math.round((insets[i] || 0) * scale);
  },

  web_report_problem: function(textPtr) {
    var text = UTF8ToString(textPtr);
    console.error(text);
    if (typeof Module['onProblem'] === 'function') Module['onProblem'](text);
  },

  web_frame_drawn: function() {
    if (typeof Module['onFrameDrawn'] === 'function') Module['onFrameDrawn']();
  },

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
