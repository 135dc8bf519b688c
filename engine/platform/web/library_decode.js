// The page's picture decoder: a dedicated Web Worker (decode-worker.js)
// running the game's own decoder, built a second time as a small wasm of
// its own, so pictures decode off the page's main thread with the same
// pixels as everywhere else. The game sends a file's bytes with the numbers
// that say how to prepare it; the prepared pixels come back. Both buffers
// are handed over (transferred), not copied. Where no worker can start (no
// Worker in the browser, its files missing, its wasm refused) the game
// decodes on the main thread as before; ?decoder=0 asks for that.
mergeInto(LibraryManager.library, {
  $LSDecode: {
    worker: null,
    state: 2,  // 0 starting, 1 running, 2 failed or none
    answers: [],

    fail: function (why) {
      if (LSDecode.state === 2) return;
      LSDecode.state = 2;
      LSDecode.answers = [];
      console.warn('little-surgeon: pictures are decoded on the main thread (' + why + ')');
      if (LSDecode.worker) LSDecode.worker.terminate();
    },

    start: function () {
      if (LSDecode.worker) return LSDecode.state !== 2;
      var asked = typeof location !== 'undefined' ? new URLSearchParams(location.search).get('decoder') : null;
      if (asked === '0' || typeof Worker === 'undefined') return false;
      try {
        LSDecode.worker = new Worker(Module['decoderUrl'] || 'decode-worker.js');
      } catch (error) {
        return false;
      }
      LSDecode.state = 0;
      LSDecode.worker.onmessage = function (event) {
        var m = event.data;
        if (LSDecode.state === 2) return;
        if (m.ready) LSDecode.state = 1;
        else if (m.failed) LSDecode.fail(m.failed);
        else {
          LSDecode.answers.push(m);
          // Between frames, with nothing of the game's on the stack.
          if (runtimeInitialized && Module['_ls_web_decoder_answered']) Module['_ls_web_decoder_answered']();
        }
      };
      LSDecode.worker.onerror = function (event) {
        if (event.preventDefault) event.preventDefault();
        LSDecode.fail(event.message || 'its worker did not start');
      };
      return true;
    },
  },

  ls_web_decoder_start__deps: ['$LSDecode'],
  ls_web_decoder_start: function () {
    return LSDecode.start() ? 1 : 0;
  },
  ls_web_decoder_state__deps: ['$LSDecode'],
  ls_web_decoder_state: function () {
    return LSDecode.state;
  },
  ls_web_decoder_send__deps: ['$LSDecode'],
  ls_web_decoder_send: function (ticket, bytes, size, cut, trim, scaleX, scaleY, x0, y0, x1, y1,
                                 fullWidth, fullHeight) {
    if (LSDecode.state === 2) return 0;
    var copy = HEAPU8.slice(bytes, bytes + size);
    LSDecode.worker.postMessage({
      ticket: ticket >>> 0, bytes: copy.buffer, cut: cut, trim: trim, scaleX: scaleX, scaleY: scaleY,
      x0: x0, y0: y0, x1: x1, y1: y1, fullWidth: fullWidth, fullHeight: fullHeight,
    }, [copy.buffer]);
    return 1;
  },
  // fields: ticket, ok, fullWidth, fullHeight, kept x0 y0 x1 y1, width,
  // height (without the pad), bytes of pixels.
  ls_web_decoder_next__deps: ['$LSDecode'],
  ls_web_decoder_next: function (fields) {
    var a = LSDecode.answers[0];
    if (!a) return 0;
    var values = [a.ticket, a.ok ? 1 : 0].concat(a.fields, [a.pixels ? a.pixels.byteLength : 0]);
    for (var i = 0; i < values.length; ++i) HEAP32[(fields >> 2) + i] = values[i];
    return 1;
  },
  ls_web_decoder_take__deps: ['$LSDecode'],
  ls_web_decoder_take: function (pixels, why, whyBytes) {
    var a = LSDecode.answers.shift();
    if (!a) return;
    if (pixels && a.pixels) HEAPU8.set(new Uint8Array(a.pixels), pixels);
    stringToUTF8(a.why || '', why, whyBytes);
  },
});
