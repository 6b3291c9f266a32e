// The game's own thread: the page hands this worker the canvas (an OffscreenCanvas) and the
// game runs here whole, its frames, content, saves and analytics included, so that nothing it
// does holds up the page. Only the transport lives here: game.js talks to the page through
// Module.postToPage and Module.fromPage exactly as it does on the page's main thread.
'use strict';

self.onmessage = function (event) {
  var start = event.data;
  if (!start || start.type !== 'start') return;
  self.Module = {
    canvas: start.canvas,
    start: start,
    postToPage: function (message, transfer) { self.postMessage(message, transfer); },
    print: function (text) { self.postMessage({ type: 'log', text: text }); },
    printErr: function (text) { self.postMessage({ type: 'error', text: text }); },
    onAbort: function (what) { self.postMessage({ type: 'abort', text: String(what) }); },
  };
  try {
    importScripts('game.js');
  } catch (e) {
    self.postMessage({ type: 'load-failed', text: String(e) });
    return;
  }
  // game.js set Module.fromPage as it loaded; the page's messages go straight on, in order.
  self.onmessage = function (e) { self.Module.fromPage(e.data); };
};
