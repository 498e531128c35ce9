// A static server for the browser build, as a static host would serve it: FILE.br or FILE.gz
// (written beside each file by scripts/build-web) when the browser accepts that encoding, an ETag
// so a revalidation costs a 304, and "no-cache" so a new build is seen at once (the service
// worker keeps the page offline, not the HTTP cache).
// As a program: node scripts/serve-web.mjs DIR [HOST] [PORT]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Which stored variant answers a request: brotli first, then gzip, then the file itself.
async function variant(file, accepted) {
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepted.includes(encoding)) continue;
    try {
      const s = await stat(file + suffix);
      return { path: file + suffix, encoding, size: s.size, mtime: s.mtimeMs };
    } catch {}
  }
  const s = await stat(file);
  return { path: file, encoding: null, size: s.size, mtime: s.mtimeMs };
}

// Serves `root` on `host` at `port` (0: a free one); resolves to { url, close(), sent }. `routes`
// maps a path's first segment ("/status" for "/status/404") to a handler (req, res, rest-of-path).
// `sent` lists every answered file with its bytes on the wire, for measuring the page.
export function serveFolder(root, routes = {}, { host = '127.0.0.1', port = 0 } = {}) {
  const sent = [];
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const route = routes['/' + path.split('/')[1]];
    if (route) return route(req, res, path.split('/').slice(2).join('/'));
    const name = path === '/' || path.endsWith('/') ? join(path, 'index.html') : path;
    try {
      const file = join(root, name);
      const v = await variant(file, String(req.headers['accept-encoding'] || ''));
      const etag = `"${v.size.toString(36)}-${Math.floor(v.mtime).toString(36)}-${v.encoding || 'id'}"`;
      const headers = { 'Content-Type': kTypes[extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
        ETag: etag, Vary: 'Accept-Encoding' };
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        res.end();
        sent.push({ name, bytes: 0, status: 304 });
        return;
      }
      const body = await readFile(v.path);
      if (v.encoding) headers['Content-Encoding'] = v.encoding;
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      sent.push({ name, bytes: body.length, status: 200, encoding: v.encoding });
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => server.listen(port, host, () => {
    const close = () => new Promise((r) => { server.close(r); server.closeAllConnections(); });
    resolve({ url: `http://${host}:${server.address().port}`, close, sent });
  }));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node scripts/serve-web.mjs DIR [HOST] [PORT]');
    process.exit(2);
  }
  const s = await serveFolder(dir, {}, { host, port: Number(port) });
  console.log(`serve-web: ${dir} at ${s.url}/ (precompressed files by Accept-Encoding; Ctrl-C stops)`);
}
