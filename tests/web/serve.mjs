// A plain static server for the game's page: the right types for wasm and the
// manifest, gzip for what compresses, and nothing cached by the browser's
// HTTP cache (the service worker does the caching). Used by scripts/web, the
// browser test and the benchmark.
//
//   node serve.mjs SITE_DIR [PORT]        (PORT 0: any free port, printed)
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.mp3': 'audio/mpeg', '.pack': 'application/octet-stream',
};
const COMPRESS = new Set(['.html', '.js', '.wasm', '.json', '.webmanifest', '.pack']);

// Serves SITE on 127.0.0.1; resolves to {server, port, sent} where sent
// counts the bytes put on the wire per path.
export async function serve(site, port = 0) {
  const root = resolve(site);
  const sent = new Map();
  const gzipped = new Map();  // path -> compressed bytes, made once
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let path = normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
    if (path.endsWith('/')) path += 'index.html';
    const file = join(root, path);
    try {
      if (!file.startsWith(root) || !(await stat(file)).isFile()) throw new Error('no file');
      let body = await readFile(file);
      const type = extname(file);
      const headers = {'Content-Type': TYPES[type] || 'application/octet-stream', 'Cache-Control': 'no-store'};
      if (COMPRESS.has(type) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        if (!gzipped.has(file)) gzipped.set(file, gzipSync(body, {level: 9}));
        body = gzipped.get(file);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      sent.set(path, (sent.get(path) || 0) + body.length);
    } catch (e) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found\n');
    }
  });
  await new Promise((ok) => server.listen(port, '127.0.0.1', ok));
  return {server, port: server.address().port, sent};
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [site, port = '8000'] = process.argv.slice(2);
  if (!site) {
    console.error('usage: node serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const {port: bound} = await serve(site, Number(port));
  console.log(`Little Surgeon on http://127.0.0.1:${bound}/ (Ctrl-C stops)`);
}
