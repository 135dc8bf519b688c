// The page's server: a rebuilt file is served at the next request (never a
// compressed copy of the old one), an unchanged one costs a 304, brotli or
// gzip as the browser asks, and a busy port is one clear line, not a stack
// trace. Plain node, no browser.
//
//   node serve_test.mjs
import {strict as assert} from 'node:assert';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync, utimesSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {serve} from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = mkdtempSync(join(tmpdir(), 'ls-serve-'));
const {server, port} = await serve(site);

function get(path, headers = {}) {
  return new Promise((done, fail) => {
    request({host: '127.0.0.1', port, path, headers}, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => done({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    }).on('error', fail).end();
  });
}

const decoded = (r) => (r.headers['content-encoding'] === 'br' ? brotliDecompressSync(r.body)
    : r.headers['content-encoding'] === 'gzip' ? gunzipSync(r.body) : r.body).toString();

let failed = 0;
async function check(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${name}: ${e.stack || e}`);
  }
}

const file = join(site, 'game.js');
const write = (text, secondsAgo) => {
  writeFileSync(file, text);
  const at = Date.now() / 1000 - secondsAgo;
  utimesSync(file, at, at);
};

await check('each encoding as asked, and the same text in each', async () => {
  write('var build = 1;\n'.repeat(50), 20);
  for (const [asked, sent] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['identity', undefined]]) {
    const r = await get('/game.js', {'accept-encoding': asked});
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-encoding'], sent, asked);
    assert.equal(decoded(r), 'var build = 1;\n'.repeat(50));
  }
});

await check('a rebuilt file is served at once; an unchanged one is a 304', async () => {
  for (const encoding of ['br', 'gzip']) {
    write('var build = 1;\n', 10);
    const first = await get('/game.js', {'accept-encoding': encoding});
    assert.equal(decoded(first), 'var build = 1;\n');
    const again = await get('/game.js', {'accept-encoding': encoding, 'if-none-match': first.headers.etag});
    assert.equal(again.status, 304, encoding);
    write('var build = 2;\n', 5);
    const rebuilt = await get('/game.js', {'accept-encoding': encoding, 'if-none-match': first.headers.etag});
    assert.equal(rebuilt.status, 200, encoding);
    assert.equal(decoded(rebuilt), 'var build = 2;\n', encoding);
  }
});

await check('the build\'s .br copy is used only while it is as new as its file', async () => {
  write('var build = 3;\n', 10);
  writeFileSync(file + '.br', (await import('node:zlib')).brotliCompressSync('var build = 3; /* kept */\n'));
  assert.equal(decoded(await get('/game.js', {'accept-encoding': 'br'})), 'var build = 3; /* kept */\n');
  write('var build = 4;\n', 0);
  assert.equal(decoded(await get('/game.js', {'accept-encoding': 'br'})), 'var build = 4;\n');
  rmSync(file + '.br');
});

await check('nothing outside the site', async () => {
  writeFileSync(join(dirname(site), 'ls-serve-outside.txt'), 'secret');
  for (const path of ['/../ls-serve-outside.txt', '/%2e%2e/ls-serve-outside.txt', '/missing.js']) {
    assert.equal((await get(path)).status, 404, path);
  }
  rmSync(join(dirname(site), 'ls-serve-outside.txt'));
});

await check('a busy port is said in plain words', async () => {
  const run = spawnSync(process.execPath, [join(here, 'serve.mjs'), site, '--port', String(port)], {encoding: 'utf8'});
  assert.equal(run.status, 1, run.stderr);
  assert.match(run.stderr, new RegExp(`Port ${port} on 127.0.0.1 is already in use`));
  assert.doesNotMatch(run.stderr, /at .*\.mjs:\d+/);
});

server.close();
rmSync(site, {recursive: true});
process.exit(failed ? 1 : 0);
