// The web figures, in headless Chromium on this machine (WebGL in software
// through SwiftShader, so the frame rates say more about this machine's CPU
// than about a phone's GPU):
//   - a first visit with the service worker on: bytes on the wire (brotli,
//     headers included, the worker's own requests too) until Play can be
//     pressed, and what follows in the next 10 s on the title; the time to
//     the first drawn frame and to Play;
//   - each data pack's size, raw and as brotli and gzip send it;
//   - frames per second during Surgery 1's stage 1 at device pixel ratios
//     1, 2 and 3;
//   - the game's own work per frame (its animation-frame callback: ticks and
//     drawing calls) over a whole game played by the bot at the clock's
//     pace (LEVELS=1,2 plays only those, LEVELS=0 none), the slowest of
//     those frames with the pictures each decoded on the main thread and
//     the scene and game time after it, the pictures decoded on the main
//     thread and by the page's worker, the time the worker's answers took
//     on the main thread, and the wasm heap's peak after it.
//
//   node bench/web_bench.mjs [SITE_DIR]     (default build/web/site; run scripts/web --build first)
import {existsSync, readFileSync, readdirSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, gzipSync} from 'node:zlib';
import {serve} from '../tests/web/serve.mjs';
import {launchPhone, waitForDump} from '../tests/web/phone.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const site = process.argv[2] || join(root, 'build', 'web', 'site');
const levels = process.env.LEVELS || '1,2,3,4,5,6';
const {server, port, sent} = await serve(site);
const origin = `http://127.0.0.1:${port}/`;
const figures = {};
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;
const mb = (bytes) => `${(bytes / 1e6).toFixed(3)} MB`;
const onWire = () => {
  let bytes = 0;
  const files = {};
  for (const [path, n] of sent) {
    bytes += n;
    files[path] = n;
  }
  return {bytes, files};
};

// A first visit: nothing cached, the service worker as the page registers it.
// Play can be pressed once its button is marked ready (opacity 254).
{
  const {browser, context} = await launchPhone();
  const page = await context.newPage();
  sent.clear();
  const navigated = Date.now();
  await page.goto(origin + '?seed=3');
  await waitForDump(page, (d) => d.running === 'MainScreen' && d.nodes.playButton &&
                                 d.nodes.playButton.opacity === 254, 30000);
  figures.navigationToPlayMs = Date.now() - navigated;
  figures.firstVisitToPlay = onWire();
  figures.navigationToFirstFrameMs = Math.round(await page.evaluate(() => LittleSurgeon.firstFrameAt));
  figures.serviceWorkerBeforePlay = await page.evaluate(() => !!navigator.serviceWorker.controller);
  await page.waitForTimeout(10000);
  figures.firstVisitTenSecondsLater = onWire();
  await browser.close();
}

// Every pack as the server sends it.
figures.packs = {};
for (const name of readdirSync(join(site, 'data')).filter((f) => f.endsWith('.pack'))) {
  const raw = readFileSync(join(site, 'data', name));
  const kept = join(site, 'data', name + '.br');
  figures.packs[name] = {
    bytes: raw.length, gzip: gzipSync(raw, {level: 9}).length,
    brotli: existsSync(kept) ? readFileSync(kept).length : brotliCompressSync(raw).length,
  };
}

// The game's own work per animation frame, kept by the page for the bench;
// for each frame over 16.7 ms, how many pictures it decoded on the main
// thread, the pictures decoded so far, and the scene and game time after it.
const timeFrames = (page) => page.addInitScript(() => {
  const raf = window.requestAnimationFrame.bind(window);
  window.gameMs = [];
  window.slowFrames = [];
  const decodes = () => (window.Module && Module.calledRun && Module._ls_web_decodes
    ? [Module._ls_web_decodes(0), Module._ls_web_decodes(1)] : [0, 0]);
  // The page's answers from its picture decoder run between frames, and
  // while a frame is held back they take in and send up pictures: their
  // time is the game's own work too.
  window.answerMs = [];
  const handler = window.Worker && Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage');
  if (handler) {
    Object.defineProperty(Worker.prototype, 'onmessage', {
      configurable: true,
      get() { return handler.get.call(this); },
      set(fn) {
        handler.set.call(this, fn && ((event) => {
          const start = performance.now();
          fn(event);
          window.answerMs.push(performance.now() - start);
        }));
      },
    });
  }
  window.requestAnimationFrame = (fn) => raf((t) => {
    const before = decodes();
    const start = performance.now();
    fn(t);
    const ms = performance.now() - start;
    window.gameMs.push(ms);
    if (ms > 16.7) {
      const after = decodes();
      // Where the game was once the frame was done (read outside its time).
      const dump = window.LittleSurgeon && LittleSurgeon.ready() ? LittleSurgeon.dump() : null;
      window.slowFrames.push({frame: window.gameMs.length - 1, ms: Math.round(ms * 10) / 10,
                              mainThreadDecodes: after[0] - before[0], decodedSoFar: after[0] + after[1],
                              scene: dump ? dump.running : '', time: dump ? dump.time : 0});
    }
  });
});

// Frames per second in Surgery 1's first stage: the browser calls the game
// once a display frame, so animation frames over five seconds are its frames.
figures.fps = {};
figures.gameMsPerFrame = {};
for (const ratio of [1, 2, 3]) {
  const {browser, context} = await launchPhone({deviceScaleFactor: ratio});
  const page = await context.newPage();
  await timeFrames(page);
  await page.goto(origin + '?sw=0&seed=1&start=1:1:1');
  await waitForDump(page, (d) => d.running === 'Surgery1' && d.time > 2, 20000);
  figures.fps[ratio] = await page.evaluate(() => new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const count = (now) => {
      ++frames;
      if (now - start < 5000) requestAnimationFrame(count);
      else done(Math.round((10 * frames * 1000) / (now - start)) / 10);
    };
    requestAnimationFrame(count);
  }));
  figures.gameMsPerFrame[ratio] = await page.evaluate(() => {
    const recent = window.gameMs.slice(-100).sort((a, b) => a - b);
    return {median: Math.round(recent[recent.length >> 1] * 10) / 10,
            max: Math.round(recent[recent.length - 1] * 10) / 10};
  });
  await browser.close();
}

// The whole game by the bot at the clock's pace; the heap only grows, so its
// size at the end is its peak. LEVELS=0 leaves it out.
if (levels !== '0') {
  const {browser, context} = await launchPhone();
  const page = await context.newPage();
  await timeFrames(page);
  await page.goto(origin + `?sw=0&seed=1&autoplay=${levels}&pace=real`);
  await page.waitForFunction(() => window.LittleSurgeon && LittleSurgeon.ready() && LittleSurgeon.status() !== -1,
                             null, {timeout: 1800000, polling: 1000});
  figures.wholeGame = await page.evaluate(() => {
    // The first frame (the first scene and its first pictures) on its own.
    const all = window.gameMs;
    const after = all.slice(1).sort((a, b) => a - b);
    const at = (q) => Math.round(after[Math.min(after.length - 1, Math.floor(q * after.length))] * 100) / 100;
    return {frames: all.length, firstMs: Math.round(all[0] * 10) / 10, median: at(0.5), p99: at(0.99),
            worst: Math.round(after[after.length - 1] * 10) / 10, over16_7: after.filter((ms) => ms > 16.7).length,
            status: LittleSurgeon.status(), slowFrames: window.slowFrames,
            answers: {count: window.answerMs.length,
                      worstMs: Math.round(Math.max(0, ...window.answerMs) * 10) / 10,
                      totalMs: Math.round(window.answerMs.reduce((a, b) => a + b, 0))},
            decodes: LittleSurgeon.decodes ? LittleSurgeon.decodes() : null};
  });
  figures.wasmHeapPeakBytes = await page.evaluate(() => LittleSurgeon.heapBytes());
  await browser.close();
}
server.close();

const visit = figures.firstVisitToPlay;
console.log(`first visit up to Play: ${mb(visit.bytes)} (${kb(visit.bytes)}) on the wire, ` +
            `the service worker ${figures.serviceWorkerBeforePlay ? 'in charge' : 'not yet in charge'}`);
for (const [path, n] of Object.entries(visit.files)) console.log(`  ${path}: ${kb(n)}`);
const later = figures.firstVisitTenSecondsLater;
console.log(`  10 s later on the title: ${mb(later.bytes)} in all`);
for (const [path, n] of Object.entries(later.files)) {
  if (n !== visit.files[path]) console.log(`    ${path}: ${kb(n - (visit.files[path] || 0))} more`);
}
for (const [name, p] of Object.entries(figures.packs)) {
  console.log(`pack ${name}: ${kb(p.brotli)} brotli, ${kb(p.gzip)} gzip (${kb(p.bytes)} raw)`);
}
console.log(`navigation to first frame: ${figures.navigationToFirstFrameMs} ms, to Play: ${figures.navigationToPlayMs} ms`);
for (const [ratio, fps] of Object.entries(figures.fps)) {
  const game = figures.gameMsPerFrame[ratio];
  console.log(`Surgery 1 stage 1 at ratio ${ratio}: ${fps} fps (the game's own work ${game.median} ms a frame, at most ${game.max} ms)`);
}
const w = figures.wholeGame;
if (w) {
  console.log(`the whole game (levels ${levels}, bot status ${w.status}): ${w.frames} frames; the game's own work ` +
              `${w.median} ms a frame (median), ${w.p99} ms (99th percentile), worst ${w.worst} ms after the first ` +
              `(${w.firstMs} ms), ${w.over16_7} frames over 16.7 ms`);
  console.log(`wasm heap after the whole game: ${(figures.wasmHeapPeakBytes / 1048576).toFixed(1)} MiB`);
  if (w.decodes) {
    console.log(`pictures decoded: ${w.decodes.mainThread} on the main thread, ${w.decodes.worker} by the worker ` +
                `(the worker ${w.decodes.decoder})`);
  }
  if (w.answers.count) {
    console.log(`the picture decoder's answers on the main thread: ${w.answers.count}, the longest ` +
                `${w.answers.worstMs} ms, ${w.answers.totalMs} ms in all`);
  }
  const slow = [...w.slowFrames].sort((a, b) => b.ms - a.ms).slice(0, 10);
  console.log(`the slowest frames: ${slow.map((f) => `${f.ms} ms (frame ${f.frame}, ${f.scene} at ${f.time} s, ` +
                                                   `${f.mainThreadDecodes} decoded on the main thread)`).join(', ')}`);
}
console.log(JSON.stringify(figures));
