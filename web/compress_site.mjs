// Writes FILE.br beside every file of the site that compresses (the page,
// its scripts, the wasm, the data packs), as a static host is given them:
// brotli at its best setting takes seconds for the wasm, too long to do for
// each request. A FILE.br newer than FILE is kept.
//
//   node compress_site.mjs SITE_DIR
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {extname, join} from 'node:path';
import {promisify} from 'node:util';
import {brotliCompress, brotliCompressSync, constants} from 'node:zlib';

export const kCompressed = new Set(['.html', '.js', '.wasm', '.json', '.webmanifest', '.pack']);

const brotliOptions = (body) => ({params: {
  [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length}});
export const brotli = (body) => brotliCompressSync(body, brotliOptions(body));
const brotliAsync = promisify(brotliCompress);

function* filesOf(folder) {
  for (const entry of readdirSync(folder, {withFileTypes: true})) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) yield* filesOf(path);
    else if (kCompressed.has(extname(entry.name))) yield path;
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const site = process.argv[2];
  if (!site) {
    console.error('usage: node compress_site.mjs SITE_DIR');
    process.exit(2);
  }
  // The files compress side by side on node's worker threads.
  await Promise.all([...filesOf(site)].filter((file) => {
    try {
      return statSync(file + '.br').mtimeMs < statSync(file).mtimeMs;
    } catch {
      return true;
    }
  }).map(async (file) => {
    const body = readFileSync(file);
    writeFileSync(file + '.br', await brotliAsync(body, brotliOptions(body)));
  }));
}
