// The game in a real browser: Debian's Chromium, headless, in a phone-sized
// viewport with touch. A child's first minute by touch (loading screen,
// title, Play, level 1, its first drag), a lost WebGL context, the game
// offline after one visit (the levels fetched before play; one never
// fetched shows a picture, lets the child leave, and goes on when the
// network is back), the more-games page behind the parental gate, the bot
// playing level 1 to its end inside the page, a rebuild under an open page
// (never a new pack under old code), labels on a slow line for the fonts,
// the reason on the page for options it cannot read, the bot with adverts
// on, the turn-upright picture on a tablet held wide, the game inside a
// notched phone's safe area, pictures decoded on the main thread where the
// picture decoder's worker cannot start, and no error in the console. Reads the game's
// state from its dump, not from pixels; screenshots go to the artefact
// folder. The first minute in every engine is engines_test.mjs.
//
//   node browser_test.mjs SITE_DIR ARTEFACT_DIR
import {strict as assert} from 'node:assert';
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {serve} from './serve.mjs';
import {launchPhone, designToCss, dragByTouch, holdByTouch, kPhone, tapByTouch, waitForDump} from './phone.mjs';

const [site, artefacts] = process.argv.slice(2);
if (!site || !artefacts) {
  console.error('usage: node browser_test.mjs SITE_DIR ARTEFACT_DIR');
  process.exit(2);
}
mkdirSync(artefacts, {recursive: true});

const {server, port} = await serve(site);
const origin = `http://127.0.0.1:${port}/`;
const {browser, context, errors} = await launchPhone();
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const results = [];

async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({name, ok: true});
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push({name, ok: false});
    console.log(`FAIL ${name}: ${error.stack || error}`);
  } finally {
    // A check that fails offline leaves the network back for the next ones.
    if (offline) await setOffline(false);
  }
}

// Offline, the browser reports each request the network refuses as a console
// error; those are the test's own doing, anything else still counts.
async function setOffline(on) {
  await context.setOffline(on);
  offline = on;
  if (on) {
    offlineFrom = errors.length;
  } else {
    const during = errors.splice(offlineFrom);
    errors.push(...during.filter((e) => !/^Failed to load resource: net::ERR_(FAILED|INTERNET_DISCONNECTED)$/.test(e)));
  }
}
let offlineFrom = 0;
let offline = false;

const shot = (page, name) => page.screenshot({path: join(artefacts, name + '.png')});

// The centre of a node's box (layer space) in the page's CSS pixels.
function centreOf(dump, name) {
  const node = dump.nodes[name];
  assert.ok(node, `no node ${name} on ${dump.running}`);
  const [x, y, w, h] = node.box;
  return [x + w / 2, y + h / 2];
}

const page = await context.newPage();

await check('loading screen, then the title within 5.5 s of it', async () => {
  await page.goto(origin + '?seed=3');
  const loading = await waitForDump(page, (d) => d.running === 'LoadingScreen', 10000);
  await shot(page, 'loading');
  const title = await waitForDump(page, (d) => d.running === 'MainScreen' && d.time > loading.time + 5.5, 10000);
  assert.ok(title.time < 7, `the title came at ${title.time} s of game time`);
  await shot(page, 'title');
});

await check('Play by touch opens the level screen, level 1 by touch opens Surgery 1', async () => {
  // The buttons fly in for a few seconds after the title appears (the
  // scenario scripts wait as long).
  let dump = await waitForDump(page, (d) => d.running === 'MainScreen' && d.time > 11, 12000);
  await tapByTouch(page, designToCss(page, dump, centreOf(dump, 'playButton')));
  dump = await waitForDump(page, (d) => d.running === 'LevelScreen' && d.layer.fields.touchLocked === false, 12000);
  await shot(page, 'level-screen');
  await tapByTouch(page, designToCss(page, dump, centreOf(dump, 'levelButtons[0]')));
  dump = await waitForDump(page, (d) => d.running === 'Surgery1' && d.hint && d.hint.kind === 'move', 15000);
  await shot(page, 'surgery1');
});

await check('the first step of Surgery 1 by a touch drag', async () => {
  const dump = await waitForDump(page, (d) => d.layer.fields.toolHeld === false && d.hint, 5000);
  assert.equal(dump.layer.fields.done[0], false);
  // From the thermometer's icon to its hint's target, with the tip probe's
  // offset the step table gives for the held thermometer.
  const from = designToCss(page, dump, dump.hint.from);
  const to = designToCss(page, dump, [255, 470]);
  await dragByTouch(page, from, to, 20);
  const after = await waitForDump(page, (d) => d.layer.fields.done[0] === true, 5000);
  assert.equal(after.layer.fields.picked[0], true);
  await shot(page, 'first-step-done');
});

await check('a lost WebGL context comes back and the game draws on', async () => {
  const before = await waitForDump(page, () => true, 1000);
  const lost = await page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl');
    const ext = gl && gl.getExtension('WEBGL_lose_context');
    if (!ext) return false;
    ext.loseContext();
    setTimeout(() => ext.restoreContext(), 300);
    return true;
  });
  assert.ok(lost, 'the canvas has no WEBGL_lose_context');
  await page.waitForTimeout(1500);
  const after = await waitForDump(page, (d) => d.time > before.time + 1, 5000);
  assert.equal(after.running, 'Surgery1');
  const shotBytes = await page.screenshot({path: join(artefacts, 'after-context-loss.png')});
  assert.ok(shotBytes.length > 20000, 'the frame after the context came back is empty');
});

await check('offline after one visit: a reload shows the title again', async () => {
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.register('sw.js');
    await navigator.serviceWorker.ready;
    return registration.active.state;
  });
  await page.waitForFunction(async () => (await caches.keys()).some((k) => k.startsWith('little-surgeon-')),
                             null, {timeout: 20000});
  await setOffline(true);
  await page.reload();
  await waitForDump(page, (d) => d.running === 'MainScreen', 15000);
  await shot(page, 'offline-title');
  // The level played above comes from the cache too, and so does the next
  // one, fetched in the background while the first was played (level 3,
  // after level 2 here, is fetched as soon as the network is back).
  for (const level of [1, 2]) {
    await page.goto(origin + `?seed=3&start=${level}:1:1`);
    await waitForDump(page, (d) => d.running === `Surgery${level}` && d.time > 1, 15000);
    assert.ok(!(await page.isVisible('#offline')), `level ${level} asks for the network`);
  }
  // The picture decoder's worker and its wasm come from the cache as well.
  const decodes = await page.evaluate(() => LittleSurgeon.decodes());
  assert.equal(decodes.decoder, 'running', JSON.stringify(decodes));
  assert.equal(decodes.mainThread, 0, JSON.stringify(decodes));
  await setOffline(false);
});

await check('offline, a level never fetched: a picture, back and home to the levels, on when online', async () => {
  await setOffline(true);
  const leaveBy = {
    'the back key': () => page.keyboard.press('Escape'),
    'the house button': () => page.click('#offline-home'),
  };
  for (const [way, leave] of Object.entries(leaveBy)) {
    await page.goto(origin + '?seed=3&start=4:1:1');
    await page.waitForSelector('#offline', {state: 'visible', timeout: 15000});
    assert.ok(!(await page.isVisible('#progress')), 'the bar shows beside the picture');
    if (way === 'the back key') await shot(page, 'offline-level');
    await leave();
    const dump = await waitForDump(page, (d) => d.running === 'LevelScreen', 5000);
    assert.ok(!(await page.isVisible('#offline')), `the picture stays after ${way}`);
    // The level screen runs on, drawn and ticking.
    await waitForDump(page, (d) => d.running === 'LevelScreen' && d.time > dump.time + 1, 5000);
  }
  await page.goto(origin + '?seed=3&start=4:1:1');
  await page.waitForSelector('#offline', {state: 'visible', timeout: 15000});
  await setOffline(false);
  await waitForDump(page, (d) => d.running === 'Surgery4' && d.time > 1, 15000);
  assert.ok(!(await page.isVisible('#offline')));
});

await check('more games only behind the grown-ups\' hold, the game paused under the advert', async () => {
  await page.goto(origin + '?seed=3&ads=1');
  let dump = await waitForDump(page, (d) => d.running === 'MainScreen' && d.time > 11, 20000);
  await tapByTouch(page, designToCss(page, dump, centreOf(dump, 'moreGamesButton')));
  await page.waitForSelector('#gate', {state: 'visible', timeout: 3000});
  const hold = await page.locator('#gate .hold').boundingBox();
  const at = [hold.x + hold.width / 2, hold.y + hold.height / 2];
  // A child's tap is not enough.
  await tapByTouch(page, at);
  await page.waitForTimeout(500);
  assert.ok(await page.isVisible('#gate'));
  assert.ok(!(await page.isVisible('#card')));
  await holdByTouch(page, at, 2300);
  await page.waitForSelector('#card', {state: 'visible', timeout: 3000});
  assert.match(await page.textContent('#card-title'), /More-games/);
  await shot(page, 'more-games-card');
  // The game stands still under the card, as an app does behind an advert.
  const under = await waitForDump(page, () => true, 1000);
  await page.waitForTimeout(1000);
  const later = await waitForDump(page, () => true, 1000);
  assert.equal(later.time, under.time);
  await page.click('#card');
  await waitForDump(page, (d) => d.time > later.time, 3000);
});

await check('the bot plays level 1 to its end inside the page', async () => {
  const bot = await context.newPage();
  const lines = [];
  bot.on('console', (m) => lines.push(m.text()));
  await bot.goto(origin + '?seed=1&autoplay=1&sw=0');
  await bot.waitForFunction(() => window.LittleSurgeon && LittleSurgeon.ready() && LittleSurgeon.status() !== -1,
                            null, {timeout: 120000, polling: 500});
  const status = await bot.evaluate(() => LittleSurgeon.status());
  const dump = await bot.evaluate(() => LittleSurgeon.dump());
  assert.equal(status, 0, lines.join('\n'));
  assert.ok(lines.some((l) => /^bot: level 1 variant \d finished/.test(l)), lines.join('\n'));
  // Its Next leads on to level 2, whose pack the page fetched meanwhile.
  assert.equal(dump.running, 'Surgery2');
  await shot(bot, 'bot-done');
  await bot.close();
});

await check('a rebuild: an open page never takes a pack of the new build, it takes the new build', async () => {
  // A copy of the site on a server of its own (an origin, and so a service
  // worker, of its own).
  const copy = mkdtempSync(join(tmpdir(), 'ls-rebuild-'));
  cpSync(site, copy, {recursive: true});
  const other = await serve(copy);
  const there = `http://127.0.0.1:${other.port}/`;
  const old = await context.newPage();
  try {
    await old.goto(there + '?seed=3');
    await waitForDump(old, (d) => d.running === 'MainScreen', 20000);
    await old.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 20000});
    const [oldCache] = await old.evaluate(() => caches.keys());
    // The rebuild: level 4's pack changes, and with it the index and the
    // worker, stamped as the build stamps it.
    appendFileSync(join(copy, 'data/surgery4.pack'), Buffer.from([0]));
    const index = JSON.parse(readFileSync(join(copy, 'data/packs.json')));
    index.packs.surgery4.bytes += 1;
    writeFileSync(join(copy, 'data/packs.json'), JSON.stringify(index));
    const core = [...readFileSync(join(site, 'sw.js'), 'utf8').match(/var CORE = \[([^\]]*)\]/)[1]
        .matchAll(/'\.\/([^']+)'/g)].map((m) => m[1]).filter((f) => f !== `data/${index.first}.pack`);
    const web = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web');
    execFileSync('cmake', [`-DSITE=${copy}`, `-DIN=${join(web, 'sw.js')}`, `-DCORE_FILES=${core.join(';')}`,
                           '-P', join(web, 'stamp_sw.cmake')]);
    // The old page, still served by the old worker, chooses level 4.
    const lines = [];
    old.on('console', (m) => lines.push(m.text()));
    await old.goto(there + '?seed=3&start=4:1:1');
    await old.waitForFunction((was) => caches.keys().then((k) => k.length === 1 && k[0] !== was), oldCache,
                              {timeout: 20000});
    const dump = await waitForDump(old, (d) => d.running === 'Surgery4' && d.time > 1, 20000);
    assert.ok(lines.some((l) => /surgery4\.pack is of another build/.test(l)), lines.join('\n'));
    // The page now running is the new build: its level 4 is the new pack.
    assert.equal(await old.evaluate(() => FS.stat('/data/packs.json').size), readFileSync(join(copy, 'data/packs.json')).length);
    assert.equal(dump.running, 'Surgery4');
  } finally {
    await old.close();
    other.server.close();
    rmSync(copy, {recursive: true});
    // The old page's request the worker refused is the test's own doing.
    errors.splice(0, errors.length, ...errors.filter((e) => !/status of 409 \(Another build\)/.test(e)));
  }
});


await check('on a slow line for the fonts, labels wait for their font and then draw with it', async () => {
  // The same surgery twice side by side: one page gets the fonts pack 4 s
  // after everything else, the other at once. A fresh phone, whose service
  // worker cannot answer from its cache.
  const fresh = await browser.newContext({viewport: kPhone, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                                          serviceWorkers: 'block'});
  const slow = await fresh.newPage();
  const quick = await fresh.newPage();
  const warnings = [];
  slow.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') warnings.push(m.text()); });
  await slow.route('**/data/fonts.pack', async (route) => {
    await sleep(4000);
    await route.continue();
  });
  const address = origin + '?seed=3&start=1:1:1&sw=0';
  await Promise.all([slow.goto(address), quick.goto(address)]);
  const fontsIn = () => slow.evaluate(() => {
    const fonts = Module.littleSurgeon.packs.fonts;
    return !!fonts && fonts.state === 2;
  });
  const built = await waitForDump(slow, (d) => d.running === 'Surgery1' && d.nodes.bpPopupHigh, 20000);
  assert.ok(!(await fontsIn()), 'the scene was built before the fonts came');
  while (!(await fontsIn())) await sleep(100);
  // Of the two pages Chromium gives the one behind about a frame a second, and
  // each frame it holds for pictures still on their way: a busy machine's
  // pages take some seconds to move on.
  const after = await waitForDump(slow, (d) => d.time > built.time + 0.5, 12000);
  const reference = await waitForDump(quick, (d) => d.running === 'Surgery1' && d.nodes.bpPopupHigh, 20000);
  // The read-outs measure as the real font's digits, not as a stand-in's.
  for (const name of ['bpPopupHigh', 'bpPopupLow', 'bpDeviceHigh', 'bpDeviceLow']) {
    if (!reference.nodes[name]) continue;
    assert.deepEqual(after.nodes[name].box.slice(2), reference.nodes[name].box.slice(2), name);
  }
  assert.deepEqual(warnings.filter((w) => /font|boxes/i.test(w)), []);
  await shot(slow, 'fonts-late');
  await fresh.close();
});

await check('options the game cannot read are named on the page', async () => {
  const cases = [
    {query: '?seed=abc&sw=0', says: /bad value 'abc' for --seed/},
    {query: '?autoplay&sw=0', says: /--autoplay takes a list of levels/},
  ];
  const refused = await context.newPage();
  for (const {query, says} of cases) {
    await refused.goto(origin + query);
    await refused.waitForFunction(() => /cannot start/.test(document.querySelector('#progress p').textContent),
                                  null, {timeout: 10000});
    assert.ok(await refused.isVisible('#progress p'), query);
    assert.match(await refused.textContent('#progress p'), says, query);
  }
  await refused.close();
});

await check('the bot plays every level with the adverts shown (?ads=1&autoplay=all)', async () => {
  const bot = await context.newPage();
  const lines = [];
  bot.on('console', (m) => lines.push(m.text()));
  await bot.goto(origin + '?seed=1&ads=1&autoplay=all&sw=0');
  await bot.waitForFunction(() => window.LittleSurgeon && LittleSurgeon.ready() && LittleSurgeon.status() !== -1,
                            null, {timeout: 150000, polling: 500});
  assert.equal(await bot.evaluate(() => LittleSurgeon.status()), 0, lines.join('\n'));
  for (let level = 1; level <= 6; ++level) {
    assert.ok(lines.some((l) => new RegExp(`^bot: level ${level} variant \\d finished`).test(l)),
              `level ${level}:\n${lines.join('\n')}`);
  }
  await bot.close();
});

await check('a tablet held wide shows the turn-upright picture, a desktop window does not', async () => {
  const cases = [
    {name: 'tablet', options: {viewport: {width: 1180, height: 820}, isMobile: true, hasTouch: true}, turn: true},
    {name: 'desktop', options: {viewport: {width: 1180, height: 820}}, turn: false},
  ];
  for (const {name, options, turn} of cases) {
    const wide = await browser.newContext(options);
    const tab = await wide.newPage();
    await tab.goto(origin + '?seed=3&sw=0');
    await waitForDump(tab, (d) => d.running === 'LoadingScreen', 10000);
    assert.equal(await tab.isVisible('#turn'), turn, name);
    await shot(tab, `wide-${name}`);
    await wide.close();
  }
});

await check('on a notched phone the game stays inside the safe area', async () => {
  const notched = await context.newPage();
  const cdp = await context.newCDPSession(notched);
  const insets = {top: 47, bottom: 34, left: 0, right: 0};
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets});
  await notched.goto(origin + '?seed=3&sw=0');
  const dump = await waitForDump(notched, (d) => d.running === 'LoadingScreen', 10000);
  const [rect, height] = await notched.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [{top: r.top, bottom: r.bottom, left: r.left, right: r.right}, innerHeight];
  });
  assert.deepEqual(rect, {top: insets.top, bottom: height - insets.bottom, left: 0, right: kPhone.width});
  // The layer's corners land inside the canvas, so inside the safe area.
  for (const corner of [[0, 0], [768, 1024]]) {
    const [x, y] = await designToCss(notched, dump, corner);
    assert.ok(y >= insets.top - 0.5 && y <= height - insets.bottom + 0.5, `corner ${corner} at y ${y}`);
    assert.ok(x >= -0.5 && x <= kPhone.width + 0.5, `corner ${corner} at x ${x}`);
  }
  await shot(notched, 'notched');
  await notched.close();
});

await check('?lang=de-AT: the German pack alone comes, the game says de and shows its German title and page', async () => {
  const german = await context.newPage();
  const languagePacks = new Set();
  german.on('request', (r) => {
    const m = /\/data\/(lang-[^/]+)\.pack$/.exec(r.url());
    if (m) languagePacks.add(m[1]);
  });
  await german.goto(origin + '?seed=3&lang=de-AT');
  const dump = await waitForDump(german, (d) => d.running === 'MainScreen' && d.time > 11, 20000);
  assert.equal(dump.language, 'de');
  assert.deepEqual([...languagePacks], ['lang-de']);
  const files = await german.evaluate(() => [
    FS.analyzePath('/data/languages/de/TitleVoc1.mp3').exists,
    FS.analyzePath('/data/languages/de/ZEL_110620_MS_Title.png').exists,
    FS.analyzePath('/data/languages/en').exists]);
  assert.deepEqual(files, [true, true, false]);
  // The page's own covers speak German too, before any of them is shown.
  const covers = await german.evaluate(() => [document.documentElement.lang,
    document.querySelector('#ended p').textContent, document.querySelector('#gate button').textContent,
    document.querySelector('#offline-home').getAttribute('aria-label')]);
  assert.deepEqual(covers, ['de', 'Bis bald!', 'Zurück zum Spiel', 'Zurück zu den Levels']);
  await shot(german, 'title-de');
  await german.close();
});

await check('where the picture decoder\'s worker cannot start, pictures decode on the main thread', async () => {
  const bare = await browser.newContext({viewport: kPhone, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                                         serviceWorkers: 'block'});
  try {
    const other = await bare.newPage();
    const seen = [];
    other.on('console', (m) => { if (m.type() === 'error') seen.push(m.text()); });
    other.on('pageerror', (e) => seen.push(e.message));
    await other.route('**/decode-worker.js', (route) => route.abort());
    await other.goto(origin + '?seed=1&start=1:1:1');
    await waitForDump(other, (d) => d.running === 'Surgery1' && d.time > 3, 20000);
    const decodes = await other.evaluate(() => LittleSurgeon.decodes());
    assert.equal(decodes.decoder, 'none');
    assert.equal(decodes.worker, 0);
    assert.ok(decodes.mainThread > 0, JSON.stringify(decodes));
    assert.deepEqual(seen.filter((e) => !/^Failed to load resource: net::ERR_FAILED$/.test(e)), []);
  } finally {
    await bare.close();
  }
});

await check('no error in the console', async () => {
  assert.deepEqual(errors, []);
});

await browser.close();
server.close();
const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
