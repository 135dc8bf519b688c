// A child's first minute in one browser engine (chromium, firefox or
// webkit), the same in each: the loading screen and the title, no sound
// before the first tap and sound running after it, Play and the level
// screen, the system's back from there, level 1 and its first drag (its
// pictures decoded by the page's worker, none on the main thread), the back
// key and the back gesture opening and closing the exit popup, a reload with
// the server gone once the service worker has kept the game, and the back
// gesture on the title ending the game with its music. State comes from the
// game's dump. A part the engine cannot do under automation is printed as
// "not run" with the reason, and never counts as passed.
//
//   node engines_test.mjs ENGINE SITE_DIR ARTEFACT_DIR
import {strict as assert} from 'node:assert';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {serve} from './serve.mjs';
import {launchEngine} from './engines.mjs';

const [engine, site, artefacts] = process.argv.slice(2);
if (!engine || !site || !artefacts) {
  console.error('usage: node engines_test.mjs ENGINE SITE_DIR ARTEFACT_DIR');
  process.exit(2);
}
mkdirSync(artefacts, {recursive: true});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let served = await serve(site);
const port = served.port;
const origin = `http://127.0.0.1:${port}/`;
// The network goes away: the server stops and drops every connection.
const network = async (on) => {
  if (on) {
    served = await serve(site, port);
  } else {
    served.server.closeAllConnections();
    await new Promise((resolve) => served.server.close(resolve));
  }
};

const d = await launchEngine(engine);
console.log(`${engine}: ${d.pointer === 'touch' ? 'taps and drags by touch' : 'no touch under automation here: taps and drags by the mouse'}`);
const results = [];

class NotRun extends Error {}
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push('ok');
    console.log(`ok      ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    if (error instanceof NotRun) {
      results.push('not run');
      console.log(`not run ${name}: ${error.message}`);
    } else {
      results.push('failed');
      console.log(`FAIL    ${name}: ${error.stack || error}`);
    }
  }
}
const shot = (name) => d.screenshot(join(artefacts, `${engine}-${name}.png`));

const dumpNow = () => d.run('window.LittleSurgeon && LittleSurgeon.ready() ? LittleSurgeon.dump() : null').catch(() => null);
async function waitForDump(test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    last = await dumpNow();
    if (last && test(last)) return last;
    if (Date.now() > end) {
      throw new Error(`timed out; last state: ${last ? JSON.stringify({running: last.running, time: last.time}) : 'no game yet'}`);
    }
    await sleep(100);
  }
}

// A point of the running layer (768 x 1024, y up) in the page's CSS pixels.
async function cssOf(dump, point) {
  const rect = await d.run(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height]; })()`);
  const {position, anchor, scale} = dump.layer;
  const size = [768, 1024];
  const wx = position[0] + anchor[0] * size[0] + (point[0] - anchor[0] * size[0]) * scale[0];
  const wy = position[1] + anchor[1] * size[1] + (point[1] - anchor[1] * size[1]) * scale[1];
  return [rect[0] + (wx / size[0]) * rect[2], rect[1] + (1 - wy / size[1]) * rect[3]];
}
function centreOf(dump, name) {
  const node = dump.nodes[name];
  assert.ok(node, `no node ${name} on ${dump.running}`);
  const [x, y, w, h] = node.box;
  return [x + w / 2, y + h / 2];
}
const tapNode = async (dump, name) => d.tap(await cssOf(dump, centreOf(dump, name)));
const soundState = () => d.run('Module.littleSurgeonAudio && Module.littleSurgeonAudio.context ? ' +
                               'Module.littleSurgeonAudio.context.state : "none"');
// Whether the engine runs any AudioContext at all here, the page having
// had its tap: one without an audio device may never start one.
const startsAnyAudio = `new Promise((done) => {
  const context = new (window.AudioContext || window.webkitAudioContext)();
  let given = false;
  const give = (running) => {
    if (given) return;
    given = true;
    context.close();
    done(running);
  };
  const late = setTimeout(() => give(false), 2000);
  context.resume().then(() => { clearTimeout(late); give(context.state === 'running'); }, () => give(false));
})`;
// The title's buttons fly in for a few seconds after it appears.
const titleReady = async (timeoutMs) => {
  const arrived = await waitForDump((s) => s.running === 'MainScreen', timeoutMs);
  return waitForDump((s) => s.running === 'MainScreen' && s.time > arrived.time + 5, 10000);
};

await check('the loading screen, then the title', async () => {
  await d.open(origin + '?seed=3');
  await waitForDump((s) => s.running === 'LoadingScreen', 15000);
  await titleReady(15000);
  await shot('title');
});

await check('no sound before the first tap, Play by a tap opens the level screen, sound runs after it', async () => {
  assert.notEqual(await soundState(), 'running');
  await tapNode(await dumpNow(), 'playButton');
  await waitForDump((s) => s.running === 'LevelScreen' && s.layer.fields.touchLocked === false, 12000);
  await shot('level-screen');
  assert.equal(await d.run('Module.littleSurgeonAudio.unlocked'), true, 'the tap unlocked the sound');
  let state = await soundState();
  for (let i = 0; i < 30 && state !== 'running'; ++i, state = await soundState()) await sleep(100);
  if (state !== 'running' && !(await d.run(startsAnyAudio))) {
    throw new NotRun(`the AudioContext is ${state}, and this engine starts none here at all ` +
                     '(no audio output device on this machine)');
  }
  assert.equal(state, 'running', 'the AudioContext after the first tap');
});

await check('the back gesture on the level screen returns to the title', async () => {
  await d.run('history.back()');
  const title = await titleReady(8000);
  await tapNode(title, 'playButton');
  await waitForDump((s) => s.running === 'LevelScreen' && s.layer.fields.touchLocked === false, 12000);
});

await check('level 1 by a tap opens Surgery 1, its first step by a drag', async () => {
  await tapNode(await dumpNow(), 'levelButtons[0]');
  const dump = await waitForDump((s) => s.running === 'Surgery1' && s.hint && s.hint.kind === 'move' &&
                                         s.layer.fields.toolHeld === false, 20000);
  assert.equal(dump.layer.fields.done[0], false);
  // From the thermometer's icon to its target, less the held tool's tip offset.
  await d.drag(await cssOf(dump, dump.hint.from), await cssOf(dump, [255, 470]), 20);
  const after = await waitForDump((s) => s.layer.fields.done[0] === true, 5000);
  assert.equal(after.layer.fields.picked[0], true);
  await shot('first-step-done');
});

await check('the pictures so far were decoded by the page\'s worker, none on its main thread', async () => {
  const decodes = await d.run('LittleSurgeon.decodes()');
  assert.equal(decodes.decoder, 'running', JSON.stringify(decodes));
  assert.ok(decodes.worker > 0, JSON.stringify(decodes));
  assert.equal(decodes.mainThread, 0, JSON.stringify(decodes));
});

await check('the back key and the back gesture each open and close the exit popup', async () => {
  for (const [how, back] of [['the back key', () => d.key('Escape')], ['the back gesture', () => d.run('history.back()')]]) {
    await back();
    await waitForDump((s) => s.running === 'Ad_Popup', 5000).catch((e) => { throw new Error(`${how} opens: ${e.message}`); });
    await sleep(300);
    await back();
    const again = await waitForDump((s) => s.running === 'Surgery1', 5000)
        .catch((e) => { throw new Error(`${how} closes: ${e.message}`); });
    assert.equal(again.layer.fields.done[0], true, `${how}: the level goes on where it was`);
  }
});

await check('after one visit the game reloads with the network gone', async () => {
  const support = await d.run(`'serviceWorker' in navigator && window.isSecureContext`);
  if (!support) throw new NotRun('this engine offers no service worker to the page under automation');
  const registered = await d.run(`navigator.serviceWorker.register('sw.js')
      .then(() => navigator.serviceWorker.ready).then(() => 'yes', (e) => String(e && e.message || e))`);
  if (registered !== 'yes') throw new NotRun(`the service worker was refused: ${registered}`);
  const end = Date.now() + 30000;
  while (!(await d.run(`caches.keys().then((k) => k.some((n) => n.startsWith('little-surgeon-')))`))) {
    assert.ok(Date.now() < end, 'the service worker never filled its cache');
    await sleep(250);
  }
  await network(false);
  try {
    await d.reload();
    await titleReady(20000);
    await shot('offline-title');
    const decodes = await d.run('LittleSurgeon.decodes()');
    assert.equal(decodes.decoder, 'running', `the picture decoder's worker offline: ${JSON.stringify(decodes)}`);
  } finally {
    await network(true);
  }
});

await check('the back gesture on the title ends the game, and the music with it', async () => {
  let title = await dumpNow();
  if (!title || title.running !== 'MainScreen') {
    await d.open(origin + '?seed=3');
    title = await titleReady(20000);
  }
  // A tap on the background lets the page sound; the music starts.
  await d.tap(await cssOf(title, [150, 900]));
  const musicPlaying = 'Module.littleSurgeonAudio.music ? !Module.littleSurgeonAudio.music.paused : false';
  let playing = false;
  for (let i = 0; i < 30 && !playing; ++i) {
    playing = await d.run(musicPlaying);
    if (!playing) await sleep(100);
  }
  await d.run('history.back()');
  let shown = false;
  for (let i = 0; i < 50 && !shown; ++i) {
    shown = await d.run(`getComputedStyle(document.getElementById('ended')).display !== 'none'`);
    if (!shown) await sleep(100);
  }
  assert.ok(shown, 'the goodbye screen shows');
  await shot('ended');
  assert.equal(await d.run(musicPlaying), false, 'the music stopped');
  if (!playing) throw new NotRun('the music never started in this engine, so its stop says little');
});

await check('no error in the console', async () => {
  await d.close().catch(() => {});
  assert.deepEqual(d.errors, []);
});

served.server.close();
const count = (what) => results.filter((r) => r === what).length;
console.log(`${engine}: ${count('ok')} passed, ${count('failed')} failed, ${count('not run')} not run`);
process.exit(count('failed') ? 1 : 0);
