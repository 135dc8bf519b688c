// The tick of bench_actions' workload in two JavaScript tween libraries, for
// comparison: each of N objects runs one endless loop of an eased (sine out)
// move by (±40, 10) over 0.5 s, a scale to 1.2 over 0.25 s, a fade to 128
// over 0.25 s, a 0.1 s wait and a callback; object i starts i % 67 ticks of
// 1/60 s into its loop. Prints nanoseconds per object per tick, the median of
// five runs of a batch of ticks. One library and one count per process.
//
//   node bench/tweens.mjs NODE_MODULES_PREFIX tween.js|gsap N
//   (bench/tweens.sh installs both and runs every case)
import {createRequire} from 'node:module';
import {join, resolve} from 'node:path';

const [prefix, library, count] = process.argv.slice(2);
const require = createRequire(join(resolve(prefix), 'node_modules') + '/');
const TWEEN = require('@tweenjs/tween.js');
const {gsap} = require('gsap');

const kTick = 1 / 60;
let callbacks = 0;
const counted = () => {
  ++callbacks;
};

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

// Runs tick(t) for enough ticks to last about a fifth of a second, five
// times, and returns the median ns per object per tick.
function measure(n, tick) {
  let now = 0;
  for (let i = 0; i < 30; ++i) tick((now += kTick));  // warm the JIT
  const ticks = Math.max(20, Math.round(2e8 / (n * 100)));
  const runs = [];
  for (let r = 0; r < 5; ++r) {
    const t0 = process.hrtime.bigint();
    for (let i = 0; i < ticks; ++i) tick((now += kTick));
    runs.push(Number(process.hrtime.bigint() - t0) / ticks / n);
  }
  return median(runs);
}

function tweenjs(n) {
  const group = new TWEEN.Group();
  for (let i = 0; i < n; ++i) {
    const o = {x: 0, y: 0, scale: 1, opacity: 255};
    const side = i % 2 === 0 ? 1 : -1;
    const move = new TWEEN.Tween(o, group)
      .to({x: `+${40 * side}`, y: '+10'}, 500)
      .easing(TWEEN.Easing.Sinusoidal.Out);
    const scale = new TWEEN.Tween(o, group).to({scale: 1.2}, 250);
    const fade = new TWEEN.Tween(o, group).to({opacity: 128}, 250);
    const wait = new TWEEN.Tween({}, group).to({}, 100).onComplete(counted);
    move.chain(scale);
    scale.chain(fade);
    fade.chain(wait);
    wait.chain(move);
    move.start(-(i % 67) * kTick * 1000);
  }
  return measure(n, (t) => group.update(t * 1000));
}

function greensock(n) {
  gsap.ticker.remove(gsap.updateRoot);
  gsap.ticker.lagSmoothing(0);
  const timelines = [];
  for (let i = 0; i < n; ++i) {
    const o = {x: 0, y: 0, scale: 1, opacity: 255};
    const side = i % 2 === 0 ? 1 : -1;
    const tl = gsap.timeline({repeat: -1});
    tl.to(o, {x: `+=${40 * side}`, y: '+=10', duration: 0.5, ease: 'sine.out'})
      .to(o, {scale: 1.2, duration: 0.25, ease: 'none'})
      .to(o, {opacity: 128, duration: 0.25, ease: 'none'})
      .to({}, {duration: 0.1})
      .call(counted);
    tl.time((i % 67) * kTick);
    timelines.push(tl);
  }
  const start = gsap.globalTimeline.time();
  const ns = measure(n, (t) => gsap.updateRoot(start + t));
  for (const tl of timelines) tl.kill();
  return ns;
}

const n = Number(count);
const run = {'tween.js': tweenjs, gsap: greensock}[library];
if (!run || !(n > 0)) {
  console.error('usage: node bench/tweens.mjs NODE_MODULES_PREFIX tween.js|gsap N');
  process.exit(2);
}
const ns = run(n);
// Every object passes its callback about once a loop (66 ticks): far fewer
// means the library did not run the workload.
const ticksRun = 30 + 5 * Math.max(20, Math.round(2e8 / (n * 100)));
if (callbacks < (n * ticksRun) / 66 / 2) {
  console.error(`${library}: ${callbacks} callbacks over ${ticksRun} ticks of ${n}: the loops did not run`);
  process.exit(1);
}
console.log(`${library} ${n} objects: ${ns.toFixed(1)} ns per object per tick`);
process.exit(0);
