// The web figures, in headless Chromium on this machine (WebGL in software
// through SwiftShader, so the frame rates say more about this machine's CPU
// than about a phone's GPU):
//   - bytes on the wire for a first visit up to the title (gzip, as a
//     plain static server with compression sends them), and per level pack;
//   - time from navigation to the first drawn frame and to the title;
//   - frames per second during Surgery 1's stage 1 at device pixel ratios
//     1, 2 and 3;
//   - the wasm heap's peak after the bot has played level 1.
//
//   node bench/web_bench.mjs [SITE_DIR]     (default build/web/site; run scripts/web --build first)
import {readFileSync, readdirSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';
import {serve} from '../tests/web/serve.mjs';
import {launchPhone, waitForDump} from '../tests/web/phone.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const site = process.argv[2] || join(root, 'build', 'web', 'site');
const {server, port, sent} = await serve(site);
const origin = `http://127.0.0.1:${port}/`;
const figures = {};
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

// A first visit: nothing cached, no service worker yet.
{
  const {browser, context} = await launchPhone();
  const page = await context.newPage();
  const navigated = Date.now();
  await page.goto(origin + '?sw=0');
  await waitForDump(page, (d) => d.running === 'MainScreen', 20000);
  const titleMs = Date.now() - navigated;
  const firstFrameMs = await page.evaluate(() => LittleSurgeon.firstFrameAt);
  let bytes = 0;
  const files = {};
  for (const [path, n] of sent) {
    bytes += n;
    files[path] = n;
  }
  figures.firstVisitToTitle = {bytes, files};
  figures.navigationToFirstFrameMs = Math.round(firstFrameMs);
  figures.navigationToTitleMs = titleMs;
  await browser.close();
}

// Every pack as the server sends it.
figures.packs = {};
for (const name of readdirSync(join(site, 'data')).filter((f) => f.endsWith('.pack'))) {
  const raw = readFileSync(join(site, 'data', name));
  figures.packs[name] = {bytes: raw.length, gzip: gzipSync(raw, {level: 9}).length};
}

// Frames per second in Surgery 1's first stage: the browser calls the game
// once a display frame, so animation frames over five seconds are its frames.
figures.fps = {};
for (const ratio of [1, 2, 3]) {
  const {browser, context} = await launchPhone({deviceScaleFactor: ratio});
  const page = await context.newPage();
  // The game's own work per frame (ticks, drawing calls) is the time spent in
  // its animation-frame callback; the rest of a frame is the browser's
  // compositing and SwiftShader's rasterising.
  await page.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.gameMs = [];
    window.requestAnimationFrame = (fn) => raf((t) => {
      const start = performance.now();
      fn(t);
      window.gameMs.push(performance.now() - start);
    });
  });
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
  figures.gameMsPerFrame = figures.gameMsPerFrame || {};
  figures.gameMsPerFrame[ratio] = await page.evaluate(() => {
    const recent = window.gameMs.slice(-100).sort((a, b) => a - b);
    return {median: Math.round(recent[recent.length >> 1] * 10) / 10,
            max: Math.round(recent[recent.length - 1] * 10) / 10};
  });
  await browser.close();
}

// The heap only grows, so its size after a whole level is its peak.
{
  const {browser, context} = await launchPhone();
  const page = await context.newPage();
  await page.goto(origin + '?sw=0&seed=1&autoplay=1');
  await page.waitForFunction(() => window.LittleSurgeon && LittleSurgeon.ready() && LittleSurgeon.status() !== -1,
                             null, {timeout: 120000, polling: 500});
  figures.wasmHeapPeakBytes = await page.evaluate(() => LittleSurgeon.heapBytes());
  await browser.close();
}
server.close();

console.log(`first visit up to the title: ${kb(figures.firstVisitToTitle.bytes)} on the wire`);
for (const [path, n] of Object.entries(figures.firstVisitToTitle.files)) console.log(`  ${path}: ${kb(n)}`);
for (const [name, p] of Object.entries(figures.packs)) {
  console.log(`pack ${name}: ${kb(p.gzip)} gzip (${kb(p.bytes)} raw)`);
}
console.log(`navigation to first frame: ${figures.navigationToFirstFrameMs} ms, to the title: ${figures.navigationToTitleMs} ms`);
for (const [ratio, fps] of Object.entries(figures.fps)) {
  const game = figures.gameMsPerFrame[ratio];
  console.log(`Surgery 1 stage 1 at ratio ${ratio}: ${fps} fps (the game's own work ${game.median} ms a frame, at most ${game.max} ms)`);
}
console.log(`wasm heap after level 1: ${(figures.wasmHeapPeakBytes / 1048576).toFixed(1)} MiB`);
console.log(JSON.stringify(figures));
