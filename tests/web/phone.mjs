// A phone in headless Chromium for the browser test and the benchmark:
// Debian's chromium driven by playwright-core (from npm, kept in
// build/web-node), WebGL through SwiftShader, touch through the DevTools
// protocol, and the game's layer space turned into the page's CSS pixels.
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const playwrightPath = process.env.LS_PLAYWRIGHT_CORE ||
    join(here, '..', '..', 'build', 'web-node', 'node_modules', 'playwright-core', 'index.mjs');
const {chromium} = await import(playwrightPath);

export const kPhone = {width: 390, height: 844};

// A browser and a phone-shaped context; `errors` collects every console
// error and uncaught page exception of its pages.
export async function launchPhone({deviceScaleFactor = 2, viewport = kPhone} = {}) {
  const args = ['--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({
    executablePath: process.env.LS_CHROMIUM || '/usr/bin/chromium', headless: true, args,
  });
  const context = await browser.newContext({viewport, deviceScaleFactor, isMobile: true, hasTouch: true});
  const errors = [];
  context.on('page', (page) => {
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
  });
  return {browser, context, errors};
}

// Polls the game's dump until `test` holds; the dump that passed.
export async function waitForDump(page, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    last = await page.evaluate(() => window.LittleSurgeon && LittleSurgeon.ready() ? LittleSurgeon.dump() : null)
        .catch(() => null);
    if (last && test(last)) return last;
    if (Date.now() > end) {
      throw new Error(`timed out waiting; last state: ${last ? JSON.stringify({
        running: last.running, time: last.time, hint: last.hint}) : 'no game yet'}`);
    }
    await page.waitForTimeout(100);
  }
}

// A point of the running screen's layer (768 x 1024, y up) in CSS pixels of
// the page: through the layer's own placement (its position is its lower-left
// corner, its anchor the pivot of its scale), then the design space
// stretched over the canvas.
export async function designToCss(page, dump, [x, y]) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  const {position, anchor, scale} = dump.layer;
  const size = [768, 1024];
  const wx = position[0] + anchor[0] * size[0] + (x - anchor[0] * size[0]) * scale[0];
  const wy = position[1] + anchor[1] * size[1] + (y - anchor[1] * size[1]) * scale[1];
  return [rect.left + (wx / size[0]) * rect.width, rect.top + (1 - wy / size[1]) * rect.height];
}

// One DevTools session per page: a touch's start, moves and end must share it.
const sessions = new WeakMap();
async function touch(page, type, points) {
  if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
  await sessions.get(page).send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({x, y, id: 1, radiusX: 4, radiusY: 4, force: 1})),
  });
}

export async function tapByTouch(page, pointPromise) {
  const at = await pointPromise;
  await touch(page, 'touchStart', [at]);
  await page.waitForTimeout(60);
  await touch(page, 'touchEnd', []);
}

// A finger down at `from`, moved to `to` in steps about a frame apart, lifted.
export async function dragByTouch(page, fromPromise, toPromise, steps) {
  const from = await fromPromise, to = await toPromise;
  await touch(page, 'touchStart', [from]);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await page.waitForTimeout(20);
    await touch(page, 'touchMove', [[from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]]);
  }
  await page.waitForTimeout(60);
  await touch(page, 'touchEnd', []);
}

// A finger held still for `ms`.
export async function holdByTouch(page, at, ms) {
  await touch(page, 'touchStart', [at]);
  await page.waitForTimeout(ms);
  await touch(page, 'touchEnd', []);
}
