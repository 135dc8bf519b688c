// A plain static server for the game's page: the right types for wasm and the
// manifest, brotli (the build's .br files) or gzip for what compresses, and every answer revalidated
// (an ETag and `no-cache`), so a rebuild is served at the next request while
// an unchanged file costs a 304. The service worker does the offline caching.
// Used by scripts/web, the browser test and the benchmark.
//
//   node serve.mjs SITE_DIR [--port N] [--host ADDRESS]
//     --port 0 takes any free port (printed); --host 0.0.0.0 lets phones on
//     the same network in (the default, 127.0.0.1, only this machine).
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {networkInterfaces} from 'node:os';
import {extname, join, normalize, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';
import {brotli, kCompressed} from '../../web/compress_site.mjs';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.mp3': 'audio/mpeg', '.pack': 'application/octet-stream',
};
const ENCODERS = {br: brotli, gzip: (body) => gzipSync(body, {level: 9})};

function acceptedEncoding(header) {
  const accepted = (header || '').split(',').map((e) => e.trim().split(';')[0]);
  return ['br', 'gzip'].find((e) => accepted.includes(e));
}

// The build's FILE.br, when it is at least as new as FILE.
async function precompressed(file, encoding, info) {
  if (encoding !== 'br') return null;
  try {
    if ((await stat(file + '.br')).mtimeMs >= info.mtimeMs) return await readFile(file + '.br');
  } catch {}
  return null;
}

// Serves SITE; resolves to {server, port, sent} where sent counts the bytes
// put on the wire per path (headers included, every request of it summed).
export async function serve(site, port = 0, host = '127.0.0.1') {
  const root = resolve(site);
  const sent = new Map();
  // path and encoding -> {version, body}: compressed once per version of the
  // file, a version being its size and modification time.
  const encoded = new Map();
  const server = createServer(async (req, res) => {
    const wroteBefore = req.socket.bytesWritten;
    const url = new URL(req.url, 'http://localhost');
    let path = normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
    if (path.endsWith('/')) path += 'index.html';
    const file = join(root, path);
    res.on('finish', () => sent.set(path, (sent.get(path) || 0) + req.socket.bytesWritten - wroteBefore));
    try {
      const info = file.startsWith(root) ? await stat(file) : null;
      if (!info || !info.isFile()) throw new Error('no file');
      const version = `${info.size.toString(16)}-${Math.round(info.mtimeMs).toString(16)}`;
      const type = extname(file);
      const encoding = kCompressed.has(type) ? acceptedEncoding(req.headers['accept-encoding']) : undefined;
      const etag = `"${version}${encoding ? '-' + encoding : ''}"`;
      const headers = {
        'Content-Type': TYPES[type] || 'application/octet-stream', 'Cache-Control': 'no-cache', ETag: etag,
        Vary: 'Accept-Encoding',
      };
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      let body;
      if (encoding) {
        const key = `${file}\n${encoding}`;
        let kept = encoded.get(key);
        if (!kept || kept.version !== version) {
          kept = {version, body: await precompressed(file, encoding, info) || ENCODERS[encoding](await readFile(file))};
          encoded.set(key, kept);
        }
        body = kept.body;
        headers['Content-Encoding'] = encoding;
      } else {
        body = await readFile(file);
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      res.writeHead(404, {'Content-Type': 'text/plain', 'Cache-Control': 'no-cache'});
      res.end('not found\n');
    }
  });
  await new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, ok);
  });
  return {server, port: server.address().port, sent};
}

// The addresses a phone on the same network could use.
function networkAddresses() {
  return Object.values(networkInterfaces()).flat()
      .filter((a) => a && a.family === 'IPv4' && !a.internal).map((a) => a.address);
}

function usage() {
  console.error('usage: node serve.mjs SITE_DIR [--port N] [--host ADDRESS]');
  process.exit(2);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const words = process.argv.slice(2);
  let site = null, port = 8000, host = '127.0.0.1';
  for (let i = 0; i < words.length; ++i) {
    if (words[i] === '--port' || words[i] === '--host') {
      if (i + 1 >= words.length) usage();
      if (words[i] === '--port') port = Number(words[++i]);
      else host = words[++i];
    } else if (site === null) {
      site = words[i];
    } else if (/^\d+$/.test(words[i])) {
      port = Number(words[i]);
    } else {
      usage();
    }
  }
  if (!site || !Number.isInteger(port) || port < 0 || port > 65535) usage();
  try {
    const {port: bound} = await serve(site, port, host);
    const shown = host === '0.0.0.0' || host === '::' ? 'localhost' : host;
    console.log(`Little Surgeon on http://${shown}:${bound}/ (Ctrl-C stops)`);
    if (shown === 'localhost') {
      for (const a of networkAddresses()) console.log(`  from a phone on the same network: http://${a}:${bound}/`);
    }
  } catch (e) {
    if (e.code === 'EADDRINUSE') {
      console.error(`Port ${port} on ${host} is already in use (another server, or scripts/web still running?).\n` +
                    `Stop it, or choose another port: scripts/web --port ${port + 1}`);
    } else if (e.code === 'EADDRNOTAVAIL' || e.code === 'ENOTFOUND') {
      console.error(`This machine has no address ${host} to listen on.`);
    } else if (e.code === 'EACCES') {
      console.error(`Port ${port} needs more rights than this user has: choose one above 1023.`);
    } else {
      throw e;
    }
    process.exit(1);
  }
}
