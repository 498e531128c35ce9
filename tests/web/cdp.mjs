// A small DevTools-protocol client for the browser test: a static file server on 127.0.0.1, headless
// Chromium (SwiftShader WebGL2) started with a profile folder of the test's choosing, and one page
// driven over its WebSocket. Needs Node 20 started with --experimental-websocket (or a later Node).
import { spawn } from 'node:child_process';
import { rmSync } from 'node:fs';

// The page's own server (precompressed files, revalidation), shared with `scripts/build-web --serve`.
export { serveFolder } from '../../scripts/serve-web.mjs';

// Starts Chromium on `profile` and resolves to { page, close() } once its first page is attached.
export async function launchBrowser(profile, { width = 360, height = 740, scale = 2 } = {}) {
  const args = [
    '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required', '--no-first-run', '--no-default-browser-check',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${width},${height}`, 'about:blank',
  ];
  // A process group of its own, so that closing ends its helper processes too: they write to the
  // profile until they exit.
  const proc = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not open its DevTools port:\n' + text)), 30000);
    proc.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/[^\s]+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on('exit', (code) => reject(new Error(`chromium exited (${code}):\n${text}`)));
  });
  const port = new URL(endpoint).port;
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const target = targets.find((t) => t.type === 'page');
  const page = await Page.connect(target.webSocketDebuggerUrl);
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const close = async () => {
    page.socket.close();
    const group = (signal) => { try { process.kill(-proc.pid, signal); return true; } catch { return false; } };
    group('SIGTERM');
    await new Promise((r) => (proc.exitCode !== null || proc.signalCode !== null ? r() : proc.on('exit', r)));
    for (let i = 0; i < 50 && group(0); i++) await new Promise((r) => setTimeout(r, 100));
    group('SIGKILL');
  };
  return { page, close };
}

// Removes a browser profile folder. One that cannot be removed is left with a note: a stray
// temporary folder is no fault of the page's.
export function removeProfile(dir) {
  try {
    rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 300 });
  } catch (e) {
    console.log(`note: profile ${dir} left behind (${e.code || e.message})`);
  }
}

// The CSS position of the shown UI element called `name`, waiting for it up to `ms`.
export async function element(page, name, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const at = await page.evaluate(`Module.qmFindElement(${JSON.stringify(name)})`);
    if (at) return at;
    if (Date.now() > end) throw new Error(`${name} is not shown`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// One page's protocol connection: commands, events, and the console lines it printed.
export class Page {
  static connect(url) {
    return new Promise((resolve, reject) => {
      const socket = new WebSocket(url);
      socket.onopen = () => resolve(new Page(socket));
      socket.onerror = (e) => reject(new Error('cannot reach the page: ' + e.message));
    });
  }

  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.console = [];  // every console line, in order
    socket.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject, method } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
        else resolve(msg.result);
        return;
      }
      if (msg.method === 'Runtime.consoleAPICalled') {
        // The trace comes a frame's lines to a message.
        const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        this.console.push(...text.split('\n'));
      } else if (msg.method === 'Runtime.exceptionThrown') {
        this.console.push('exception: ' + (msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text));
      }
      for (const l of this.listeners) l(msg);
    };
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  // Trace events the game printed (console lines that are JSON objects with an "event").
  trace() {
    const events = [];
    for (const line of this.console) {
      if (!line.startsWith('{')) continue;
      try {
        const e = JSON.parse(line);
        if (e.event) events.push(e);
      } catch { /* a console line that only looks like JSON */ }
    }
    return events;
  }

  // Resolves with the first trace event (after `from` events) matching `test`, or fails after `ms`.
  // Where an event that trace() or waitForTrace() returned stands in the trace: each call parses
  // the console again, so the objects are equal, never the same.
  traceIndexOf(event) {
    const line = JSON.stringify(event);
    return this.trace().findIndex((e) => JSON.stringify(e) === line);
  }

  async waitForTrace(test, ms, from = 0, what = 'trace event') {
    const end = Date.now() + ms;
    for (;;) {
      const found = this.trace().slice(from).find(test);
      if (found) return found;
      if (Date.now() > end) throw new Error(`no ${what} within ${ms} ms; console tail:\n${this.console.slice(-15).join('\n')}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`evaluate ${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  // A finger on the screen at CSS pixel (x, y): 'touchStart', 'touchMove' or 'touchEnd'.
  touch(type, x, y) {
    const points = type === 'touchEnd' ? [] : [{ x, y, id: 1 }];
    return this.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  async tap(x, y, holdMs = 80) {
    await this.touch('touchStart', x, y);
    await new Promise((r) => setTimeout(r, holdMs));
    await this.touch('touchEnd', x, y);
  }

  // PNG of the page as a Buffer.
  async screenshot() {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(r.data, 'base64');
  }
}
