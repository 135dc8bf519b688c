// The game in a real browser: Debian's Chromium, headless, in a phone-sized
// viewport with touch. A child's first minute by touch (loading screen,
// title, Play, level 1, its first drag), a lost WebGL context, the game
// offline after one visit (the levels fetched before play; one never
// fetched shows a picture, lets the child leave, and goes on when the
// network is back), the more-games page behind the parental gate, the bot
// playing level 1 to its end inside the page, a rebuild under an open page
// (never a new pack under old code), and no error in the console.
// Reads the game's state from its dump, not from pixels; screenshots go to
// the artefact folder.
//
//   node browser_test.mjs SITE_DIR ARTEFACT_DIR
import {strict as assert} from 'node:assert';
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {serve} from './serve.mjs';
import {launchPhone, designToCss, dragByTouch, holdByTouch, tapByTouch, waitForDump} from './phone.mjs';

const [site, artefacts] = process.argv.slice(2);
if (!site || !artefacts) {
  console.error('usage: node browser_test.mjs SITE_DIR ARTEFACT_DIR');
  process.exit(2);
}
mkdirSync(artefacts, {recursive: true});

const {server, port} = await serve(site);
const origin = `http://127.0.0.1:${port}/`;
const {browser, context, errors} = await launchPhone();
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
  }
}

// Offline, the browser reports each request the network refuses as a console
// error; those are the test's own doing, anything else still counts.
async function setOffline(on) {
  await context.setOffline(on);
  if (on) {
    offlineFrom = errors.length;
  } else {
    const during = errors.splice(offlineFrom);
    errors.push(...during.filter((e) => !/^Failed to load resource: net::ERR_(FAILED|INTERNET_DISCONNECTED)$/.test(e)));
  }
}
let offlineFrom = 0;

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

await check('no error in the console', async () => {
  assert.deepEqual(errors, []);
});

await browser.close();
server.close();
const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
