// The page's picture decoder (see the game's library_decode.js): the game's
// own decoder as a small wasm, in a worker of its own. Each message is a
// file's bytes and how to prepare them; each answer the prepared pixels, or
// why there are none. Messages that come while the wasm still compiles wait.
'use strict';
var waiting = [];
var running = false;

function decode(job) {
  var bytes = new Uint8Array(job.bytes);
  var at = Module._malloc(bytes.length || 1);
  Module.HEAPU8.set(bytes, at);
  var ok = Module._ls_decode(at, bytes.length, job.cut, job.trim, job.scaleX, job.scaleY,
                             job.x0, job.y0, job.x1, job.y1, job.fullWidth, job.fullHeight);
  Module._free(at);
  if (!ok) {
    self.postMessage({ticket: job.ticket, ok: false, why: Module.UTF8ToString(Module._ls_decode_why()),
                      fields: [0, 0, 0, 0, 0, 0, 0, 0]});
    return;
  }
  var numbers = Module._ls_decode_numbers() >> 2;
  var from = Module._ls_decode_pixels();
  var pixels = Module.HEAPU8.slice(from, from + Module._ls_decode_pixel_bytes());
  self.postMessage({ticket: job.ticket, ok: true, why: '',
                    fields: Array.prototype.slice.call(Module.HEAP32, numbers, numbers + 8),
                    pixels: pixels.buffer}, [pixels.buffer]);
}

self.onmessage = function (event) {
  if (running) decode(event.data);
  else waiting.push(event.data);
};

var Module = {
  onRuntimeInitialized: function () {
    running = true;
    self.postMessage({ready: true});
    waiting.forEach(decode);
    waiting = [];
  },
  onAbort: function (what) { self.postMessage({failed: 'its decoder stopped: ' + what}); },
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
};
importScripts('little-surgeon-decode.js');
