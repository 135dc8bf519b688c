// What the page's main thread does in its long tasks, from a Chromium trace
// (bench/lighthouse.sh keeps Lighthouse's with LS_LIGHTHOUSE_TRACE=1): each
// task over the threshold with where its time went (the trace events inside
// it by their own time: script, the canvas's commit, which waits for the GPU
// where the picture is read back, style and layout...), then the tasks'
// totals by those same names. Lighthouse's simulated phone runs every task
// four times slower, so a task over 12.5 ms here counts as blocking there.
//
//   node bench/long_tasks.mjs TRACE.json [OVER_MS]   (default 12.5)
import {readFileSync} from 'node:fs';

const [file, overArg] = process.argv.slice(2);
if (!file) {
  console.error('usage: node bench/long_tasks.mjs TRACE.json [OVER_MS]');
  process.exit(2);
}
const overMs = Number(overArg || 12.5);
const trace = JSON.parse(readFileSync(file, 'utf8'));
const events = trace.traceEvents || trace;
const thread = (e) => `${e.pid}:${e.tid}`;

// The page's renderer main thread: of the threads so named, the busiest.
const names = {};
const tasks = {};
for (const e of events) {
  if (e.ph === 'M' && e.name === 'thread_name') names[thread(e)] = e.args.name;
  if (e.name === 'RunTask') tasks[thread(e)] = (tasks[thread(e)] || 0) + 1;
}
const main = Object.keys(tasks).filter((t) => names[t] === 'CrRendererMain')
    .sort((a, b) => tasks[b] - tasks[a])[0];
const mine = events.filter((e) => thread(e) === main && e.ph === 'X' && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
const start = Math.min(...events.filter((e) => e.name === 'navigationStart' && thread(e) === main).map((e) => e.ts),
                       mine[0].ts);

const label = (e) => {
  const data = e.args && e.args.data;
  if (data && data.functionName) return `${e.name} ${data.functionName}`;
  if (data && data.url) return `${e.name} ${data.url.split('/').pop()}`;
  return e.name;
};

// Top-level tasks, each with its events' own time (less what they contain).
let end = -1;
const top = [];
for (const e of mine) {
  if (e.name === 'RunTask' && e.ts >= end) {
    top.push(e);
    end = e.ts + e.dur;
  }
}
const totals = {};
let count = 0, sum = 0;
for (const task of top.filter((t) => t.dur > overMs * 1000)) {
  const inside = mine.filter((e) => e !== task && e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur);
  const own = new Map([[task, task.dur]]);
  const stack = [task];
  for (const e of inside) {
    while (stack.length > 1 && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
    own.set(stack[stack.length - 1], own.get(stack[stack.length - 1]) - e.dur);
    own.set(e, e.dur);
    stack.push(e);
  }
  const byName = {};
  for (const [e, us] of own) {
    const name = e === task ? '(the task itself)' : label(e);
    byName[name] = (byName[name] || 0) + us / 1000;
    totals[name] = (totals[name] || 0) + us / 1000;
  }
  const largest = Object.entries(byName).sort((a, b) => b[1] - a[1]).slice(0, 4)
      .map(([n, ms]) => `${n} ${ms.toFixed(1)}`);
  console.log(`at ${((task.ts - start) / 1000).toFixed(0)} ms, ${(task.dur / 1000).toFixed(1)} ms: ${largest.join('; ')}`);
  count += 1;
  sum += task.dur / 1000;
}
console.log(`${count} tasks over ${overMs} ms, ${sum.toFixed(0)} ms in all; by what ran in them:`);
for (const [n, ms] of Object.entries(totals).sort((a, b) => b[1] - a[1]).slice(0, 10)) {
  console.log(`  ${n}: ${ms.toFixed(0)} ms`);
}
