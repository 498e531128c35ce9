// The browser build in headless Chromium, as a player on a phone would use it: the page loads from a
// local server, draws the Home screen (background and tower where they belong), a touch on PlayButton
// opens play, the tutorial closes, a held touch smashes rings, and a browser restarted on the same
// profile finds the reached level and the tutorial flag kept; a name chosen on the board (a board of
// the test's own), its offline panel with the network off, and the level reached offline written
// once the network is back. First a probe page puts the HTTP client
// over fetch through the desktop client's rules. Prints frame rate and start-up figures, and leaves
// screenshots in the output folder.
// Usage: node --experimental-websocket tests/web/browser_test.mjs BUILD_DIR OUT_DIR
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { element, launchBrowser, removeProfile, serveFolder } from './cdp.mjs';
import { decodePng } from './png.mjs';

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: browser_test.mjs BUILD_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) passed++;
  else failed++;
  console.log(`browser: ${ok ? 'ok  ' : 'FAIL'} ${what}`);
  return ok;
}

async function openGame(profile) {
  const browser = await launchBrowser(profile);
  const { page } = browser;
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  // What the page asks of the phone, recorded (headless Chromium vibrates nothing, and refuses full
  // screen and orientation locks: here full screen is granted at once so that the lock is asked too).
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `window.qmVibrations = [];
    if (navigator.vibrate) { const v = navigator.vibrate.bind(navigator); navigator.vibrate = (ms) => { qmVibrations.push(ms); return v(ms); }; }
    window.qmFullScreenAsks = []; window.qmOrientationLocks = [];
    Element.prototype.requestFullscreen = function () { qmFullScreenAsks.push(this.tagName); return Promise.resolve(); };
    if (screen.orientation) screen.orientation.lock = (o) => { qmOrientationLocks.push(o); return Promise.resolve(); };` });
  await page.send('Page.navigate', { url: `${server.url}/index.html?trace=1` });
  await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'HomeViewController', 30000, 0, 'Home view');
  return browser;
}

// Over `ms`: frames per second of the page's animation-frame loop (the game draws in every one),
// and the mean and longest time a frame spent in the game itself.
function measureFrames(page, ms) {
  return page.evaluate(`new Promise((done) => {
    const s = Module.qmFrameStats; s.frames = 0; s.totalMs = 0; s.maxMs = 0;
    let n = 0; const t0 = performance.now();
    const f = (t) => {
      n++;
      if (t - t0 < ${ms}) requestAnimationFrame(f);
      else done({ fps: n * 1000 / (t - t0), gameMs: s.totalMs / Math.max(1, s.frames), maxMs: s.maxMs });
    };
    requestAnimationFrame(f);
  })`);
}

// The game's screen fills any portrait page from 9:21 to 3:4 (bars only beyond); `at(fx, fy)` is
// the pixel at that fraction of it.
function gameScreen(png) {
  const aspect = Math.min(Math.max(png.width / png.height, 9 / 21), 3 / 4);
  const gw = Math.min(png.width, png.height * aspect), gh = gw / aspect;
  const gx = (png.width - gw) / 2, gy = (png.height - gh) / 2;
  return (fx, fy) => png.pixel(gx + fx * gw, gy + fy * gh);
}

// Home: sky around the title, tower rings beside and below the (also orange) play button. The
// tower turns, so a dark part may be under one of the ring points; never the sky.
function homePixels(png) {
  const at = gameScreen(png);
  const sky = [at(0.08, 0.42), at(0.92, 0.30), at(0.10, 0.50)];
  const tower = [at(0.15, 0.64), at(0.85, 0.70), at(0.30, 0.79), at(0.70, 0.79), at(0.25, 0.70), at(0.75, 0.64)];
  return { sky, tower, skyOk: sky.every(isBlueSky), towerOk: tower.filter(isRing).length >= 3 && !tower.some(isBlueSky) };
}

const isBlueSky = ([r, g, b]) => b > r + 40 && b > 120;
const isRing = ([r, g, b]) => r > b + 60 && r > 150;
const isBarGreen = ([r, g, b]) => g > 150 && g > r + 60 && g > b + 40;

// Phone shapes: the page filled edge to edge (the top and bottom rows carry the scene, not a bar of
// the canvas's night blue), controls inside the safe area the page reports, and every Home button
// found and pressed by name. `insets` are CSS pixels, as DevTools emulates a notch and a home bar.
async function shapeScenario({ width, height, scale, insets }) {
  const shape = `${width}x${height} at pixel ratio ${scale}`;
  const shapeProfile = mkdtempSync(join(tmpdir(), 'quillmoor-shape-'));
  const b = await launchBrowser(shapeProfile, { width, height, scale });
  try {
    const { page } = b;
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    if (insets) await page.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.send('Page.navigate', { url: `${server.url}/index.html?trace=1` });
    await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'HomeViewController', 30000, 0, 'Home view');
    await sleep(1500);
    const shot = await page.screenshot();
    writeFileSync(join(outDir, `home-${width}x${height}.png`), shot);
    const png = decodePng(shot);
    const row = (y) => [0.05, 0.3, 0.5, 0.7, 0.95].map((f) => png.pixel(Math.floor(f * (png.width - 1)), y));
    const bar = ([r, g, b]) => Math.abs(r - 18) < 8 && Math.abs(g - 23) < 8 && Math.abs(b - 51) < 8;
    const black = ([r, g, b]) => r + g + b < 12;
    const top = row(0), bottom = row(png.height - 1);
    check(png.width === width * scale && png.height === height * scale &&
      top.every(isBlueSky) && ![...top, ...bottom].some((p) => bar(p) || black(p)),
      `${shape}: no band, the scene reaches the top and bottom rows (${top.join(' / ')} … ${bottom.join(' / ')})`);
    const safeTop = insets ? insets.top : 0, safeBottom = insets ? insets.bottom : 0;
    const reachable = async (names) => {
      const missing = [];
      for (const name of names) {
        // Slides may still be under way on a loaded machine: each gets a few seconds to arrive.
        const at = await element(page, name, 5000).catch(() => null);
        if (!at || at[0] < 0 || at[0] > width || at[1] < safeTop || at[1] > height - safeBottom) missing.push(name);
      }
      return missing;
    };
    const home = await reachable(['PlayButton', 'CharacterButton', 'RewardButton', 'SettingButton']);
    const settings = await element(page, 'SettingButton');
    await page.tap(settings[0], settings[1]);
    await sleep(900);
    const side = await reachable(['ShareButton', 'SoundButton', 'MusicButton', 'LeaderboardButton', 'RateAppButton',
      'RemoveAdsButton']);
    let mark = page.trace().length;
    const reward = await element(page, 'RewardButton');
    await page.tap(reward[0], reward[1]);
    const rewardView = await page.waitForTrace((e) => e.event === 'view_shown', 5000, mark, 'reward view');
    await sleep(900);
    const inReward = await reachable(['ClaimButton', 'CloseButton']);
    const close = await element(page, 'CloseButton');
    await page.tap(close[0], close[1]);
    await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'HomeViewController', 5000, mark, 'home again');
    await sleep(900);
    mark = page.trace().length;
    const play = await element(page, 'PlayButton');
    await page.tap(play[0], play[1]);
    const started = await page.waitForTrace((e) => e.event === 'level_started', 15000, mark, 'level start');
    check(home.length + side.length + inReward.length === 0 && rewardView.view === 'DailyRewardViewController' && started.level === 1,
      `${shape}: every Home, side and reward button is inside the safe area and works by name ` +
      `(missing: ${[...home, ...side, ...inReward].join(', ') || 'none'})`);
    await sleep(1200);
    const hud = await reachable(['CloseTutorialButton', 'LevelText']);
    writeFileSync(join(outDir, `tutorial-${width}x${height}.png`), await page.screenshot());
    check(hud.length === 0, `${shape}: the tutorial and the HUD's level inside the safe area (missing: ${hud.join(', ') || 'none'})`);
  } finally {
    await b.close();
    removeProfile(shapeProfile);
  }
}

// A phone held sideways: the page's "turn your phone" screen covers the game, which stands still
// under it; turned upright, the screen goes and Home comes.
async function sidewaysScenario() {
  const sidewaysProfile = mkdtempSync(join(tmpdir(), 'quillmoor-sideways-'));
  const b = await launchBrowser(sidewaysProfile, { width: 844, height: 390, scale: 3 });
  try {
    const { page } = b;
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Page.navigate', { url: `${server.url}/index.html?trace=1` });
    const turned = await page.waitForTrace((e) => e.event === 'orientation', 30000, 0, 'orientation');
    await sleep(1500);
    const shown = await page.evaluate(`getComputedStyle(document.getElementById('turn')).display`);
    const text = await page.evaluate(`document.getElementById('turn').innerText`);
    writeFileSync(join(outDir, 'sideways.png'), await page.screenshot());
    const frames = page.trace().filter((e) => e.frame !== undefined).map((e) => e.frame);
    const still = frames.length === 0 || frames.every((f) => f === frames[frames.length - 1]);
    const mark = page.trace().length;
    await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    const upright = await page.waitForTrace((e) => e.event === 'orientation' && !e.sideways, 10000, mark, 'upright');
    await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'HomeViewController', 30000, mark, 'Home once upright');
    const after = await page.evaluate(`getComputedStyle(document.getElementById('turn')).display`);
    check(turned.sideways && shown === 'flex' && /turn your phone/i.test(text) && still && !upright.sideways && after === 'none',
      `a phone held sideways shows "${text.split('\n')[0]}" and play waits; upright, Home comes (${shown} then ${after})`);
  } finally {
    await b.close();
    removeProfile(sidewaysProfile);
  }
}

// The designer data and fonts come after the code: when that download fails or is damaged the
// page says so, and the game does not go on with half its data.
async function contentFailureScenario() {
  const whole = readFileSync(join(buildDir, 'quillmoor-content.data'));
  const cases = [
    { what: 'missing', answer: (res) => { res.writeHead(404); res.end(); }, says: /did not arrive \(HTTP 404\)/ },
    { what: 'cut short', answer: (res) => { res.writeHead(200); res.end(whole.subarray(0, whole.length - 1000)); }, says: /damaged/ },
  ];
  for (const c of cases) {
    const failProfile = mkdtempSync(join(tmpdir(), 'quillmoor-content-'));
    mainRoutes['/quillmoor-content.data'] = (req, res) => c.answer(res);
    const b = await launchBrowser(failProfile);
    try {
      const { page } = b;
      await page.send('Runtime.enable');
      await page.send('Page.enable');
      await page.send('Page.navigate', { url: `${server.url}/index.html?trace=1` });
      let status = '';
      for (let i = 0; i < 100 && !/cannot start/.test(status); i++) {
        await sleep(100);
        status = await page.evaluate(`document.getElementById('status').textContent`).catch(() => '');
      }
      await sleep(500);
      const home = page.trace().some((e) => e.event === 'view_shown' && e.view === 'HomeViewController');
      check(c.says.test(status) && !home, `content ${c.what}: the page says "${status}" and Home does not open`);
    } finally {
      delete mainRoutes['/quillmoor-content.data'];
      await b.close();
      await sleep(500);
      removeProfile(failProfile);
    }
  }
}

// The HTTP client over fetch, by the desktop client's rules (tests/web/http_probe.cpp).
const xs = (n) => Buffer.alloc(Number(n), 'x');
const probeRoutes = {
  '/status': (req, res, n) => { res.writeHead(Number(n), { 'Content-Type': 'text/plain' }); res.end('status body'); },
  '/moved': (req, res) => { res.writeHead(302, { Location: '/status/200' }); res.end(); },
  '/away': (req, res) => { res.writeHead(302, { Location: `http://localhost:${req.socket.localPort}/cors` }); res.end(); },
  '/cors': (req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
    res.end('from elsewhere');
  },
  '/sized': (req, res, n) => { res.writeHead(200, { 'Content-Length': Number(n) }); res.end(xs(n)); },
  // No length announced: Node sends it chunked, and only counting while reading can catch it.
  '/chunked': (req, res, n) => {
    res.writeHead(200);
    for (let left = Number(n); left > 0; left -= 65536) res.write(xs(Math.min(left, 65536)));
    res.end();
  },
  '/bytes': (req, res) => { const b = Buffer.from('Ann|1\r\n\0\xff|\x01\n', 'latin1'); res.writeHead(200, { 'Content-Length': b.length }); res.end(b); },
  '/hang': () => {},
};

async function probeHttpClient() {
  const probeServer = await serveFolder(join(buildDir, '..', 'web-probe'), probeRoutes);
  const probeProfile = mkdtempSync(join(tmpdir(), 'quillmoor-probe-'));
  const probe = await launchBrowser(probeProfile);
  try {
    await probe.page.send('Runtime.enable');
    await probe.page.send('Page.navigate', { url: `${probeServer.url}/http_probe.html` });
    const end = Date.now() + 30000;
    const results = () => probe.page.console.filter((l) => l.startsWith('{"probe"')).map((l) => JSON.parse(l));
    while (!results().some((r) => r.probe === 'done')) {
      if (Date.now() > end) throw new Error('the HTTP probe did not finish: ' + probe.page.console.slice(-5).join(' | '));
      await sleep(100);
    }
    const r = Object.fromEntries(results().map((x) => [x.probe, x]));
    const limit = 1024 * 1024;
    const statusBody = Buffer.from('status body').toString('hex');
    const statuses = [200, 203, 399, 400, 404, 503].every((n) => {
      const x = r[`status ${n}`], ok = n < 400;
      return x.calls === 1 && x.success === ok && x.status === n && x.body_hex === (ok ? statusBody : '') &&
        (x.failure === '') === ok;
    });
    check(statuses, 'fetch: success exactly for statuses below 400, the body only then');
    check(r.moved.success && r.moved.status === 200 && r.moved.body_hex === statusBody, 'fetch: redirects are followed');
    check(r['elsewhere direct'].success && !r.away.success && r.away.body_hex === '' &&
      r.away.failure.includes('redirect refused'), `fetch: an answer reached by a redirect to another origin is refused (${r.away.failure})`);
    const cap = ['sized', 'chunked'].every((k) => r[`${k} at limit`].success && r[`${k} at limit`].body_size === limit &&
      !r[`${k} over`].success && r[`${k} over`].body_size === 0 && r[`${k} over`].failure === 'body over 1 MiB' &&
      r[`${k} over`].bytes <= limit);
    check(cap, 'fetch: a body over 1 MiB fails, announced or not; 1 MiB itself passes');
    check(r.bytes.success && r.bytes.body_hex === Buffer.from('Ann|1\r\n\0\xff|\x01\n', 'latin1').toString('hex'),
      'fetch: the body is handed over byte for byte');
    check(r.hang.calls === 1 && !r.hang.success && r.hang.failure === 'timed out' && r.hang.status === 0,
      `fetch: the time limit ends a request nobody answers (${r.hang.failure})`);
    check(['refused scheme', 'not a url'].every((k) => r[k].calls === 1 && !r[k].success && r[k].status === 0) &&
      r.before_poll.calls === 0, 'fetch: other schemes fail, and every completion comes from a later Poll()');
    check(r.abandoned.calls === 0, 'fetch: a dropped client never calls its completions');
    check(r.secret.success && r.secret.url.includes('***') && !r.secret.url.includes('s3cret'), 'fetch: secrets are never reported');

    // Typed text, in the UI gallery's empty field: pressing it focuses the page's hidden text field
    // (what opens a phone's keyboard), typing and backspace edit it, a press elsewhere lets go.
    // This page also runs without an AudioWorklet, as older browsers do: the script processor plays.
    const page = probe.page;
    await page.send('Page.enable');
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: 'delete window.AudioWorkletNode;' });
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await page.send('Page.navigate', { url: `${server.url}/index.html?scene=UIGallery&trace=1` });
    await page.waitForTrace((e) => e.event === 'scene_loaded' && e.name === 'UIGallery', 30000, 0, 'gallery');
    const field = await element(page, 'InputEmpty');
    const fieldPixels = async () => {
      const png = decodePng(await page.screenshot());
      const sample = [];
      for (let dx = -60; dx <= 60; dx += 4) sample.push(png.pixel((field[0] + dx) * 2, field[1] * 2).join(','));
      return sample.join(' ');
    };
    await page.tap(field[0], field[1]);
    await sleep(300);
    const empty = await fieldPixels();
    const focused = await page.evaluate('document.activeElement && document.activeElement.id');
    await page.send('Input.insertText', { text: 'Bo' });
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
    await page.send('Input.insertText', { text: 'én' });
    await sleep(300);
    const typed = await fieldPixels();
    writeFileSync(join(outDir, 'typed.png'), await page.screenshot());
    await page.tap(8, 60);
    await sleep(300);
    const after = await page.evaluate('document.activeElement && document.activeElement.id');
    const fallback = page.trace().filter((e) => e.event === 'audio_output').map((e) => e.state);
    check(fallback.includes('script-processor'), `without an AudioWorklet the script processor plays (${fallback.join(', ')})`);
    check(focused === 'qm-text' && typed !== empty && after !== 'qm-text',
      `a pressed input field takes typed text through the page's text field (focused: ${focused}, then ${after || 'none'})`);
  } finally {
    await probe.close();
    await probeServer.close();
    removeProfile(probeProfile);
  }
}

// Routes the test may add later (a new build's service worker).
const mainRoutes = {};
const server = await serveFolder(buildDir, mainRoutes);
try {
  await probeHttpClient();
} catch (e) {
  check(false, e.message);
}
for (const shape of [{ width: 390, height: 844, scale: 3, insets: { top: 47, bottom: 34, left: 0, right: 0 } },
  { width: 1080, height: 2340, scale: 1 }]) {
  try {
    await shapeScenario(shape);
  } catch (e) {
    check(false, `${shape.width}x${shape.height}: ${e.message}`);
  }
}
try {
  await sidewaysScenario();
} catch (e) {
  check(false, `sideways: ${e.message}`);
}
try {
  await contentFailureScenario();
} catch (e) {
  check(false, `content failure: ${e.message}`);
}
const profile = mkdtempSync(join(tmpdir(), 'quillmoor-browser-'));
let browser = null;
try {
  // First visit: a fresh profile.
  const firstVisit = server.sent.length;
  browser = await openGame(profile);
  let page = browser.page;
  const firstFrameMs = await page.evaluate('Module.qmFirstFrameMs');
  check(firstFrameMs > 0, `first frame drawn ${Math.round(firstFrameMs)} ms after the page began loading`);

  // An app a phone can install: the manifest is read without complaint and the service worker,
  // once it has kept the page's files, controls the page.
  const controlled = await page.evaluate(`navigator.serviceWorker.ready.then(() => new Promise((done) => {
    if (navigator.serviceWorker.controller) return done(true);
    navigator.serviceWorker.addEventListener('controllerchange', () => done(true));
    setTimeout(() => done(false), 10000);
  }))`);
  check(controlled, 'the service worker controls the page');
  const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0,
    `the manifest makes the page installable (${installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors'})`);
  const wire = new Map();
  for (const r of server.sent.slice(firstVisit)) wire.set(r.name, (wire.get(r.name) || 0) + r.bytes);
  const wireTotal = [...wire.values()].reduce((a, b) => a + b, 0);
  console.log(`browser: transferred on the first visit: ${[...wire].map(([n, b]) => `${n.replace(/^\//, '')} ${b}`).join(', ')}`);
  check(wireTotal <= 600 * 1024, `the first visit transfers ${(wireTotal / 1024).toFixed(0)} KiB (at most 600)`);
  await sleep(1000);  // the home screen's entrance
  const homePng = await page.screenshot();
  writeFileSync(join(outDir, 'home.png'), homePng);
  const home = homePixels(decodePng(homePng));
  check(home.skyOk, `sky background around the title (${home.sky.join(' / ')})`);
  check(home.towerOk, `tower rings below the play button (${home.tower.join(' / ')})`);
  const audio = page.trace().filter((e) => e.event === 'audio_output').map((e) => e.state);
  check(audio.includes('worklet'), `sound plays through the audio worklet (states: ${audio.join(', ')})`);
  check(page.console.every((l) => !l.startsWith('exception')), 'no exception on the page');

  const play = await element(page, 'PlayButton');
  let mark = page.trace().length;
  await page.tap(play[0], play[1]);
  const started = await page.waitForTrace((e) => e.event === 'level_started', 15000, mark, 'level start');
  check(started.level === 1, `a touch on PlayButton starts level ${started.level}`);

  const close = await element(page, 'CloseTutorialButton');
  writeFileSync(join(outDir, 'tutorial.png'), await page.screenshot());
  mark = page.trace().length;
  await page.tap(close[0], close[1]);
  await page.waitForTrace((e) => e.event === 'pref_set' && e.key === 'QMOOR_TUTORIAL' && e.value === 1, 5000, mark, 'tutorial flag');
  check(true, 'GOT IT closes the tutorial and sets its flag');
  const asks = await page.evaluate('[qmFullScreenAsks.slice(), qmOrientationLocks.slice()]');
  check(asks[0].join() === 'HTML' && asks[1].join() === 'portrait',
    `the first touch asks once for full screen, then for portrait (asked: ${asks[0].join(', ') || 'nothing'}; ` +
    `locks: ${asks[1].join(', ') || 'none'})`);

  await sleep(500);
  mark = page.trace().length;
  await page.touch('touchStart', 180, 420);
  await page.waitForTrace((e) => e.event === 'smash', 10000, mark, 'smashed ring');
  writeFileSync(join(outDir, 'play.png'), await page.screenshot());
  const awake = await page.evaluate('!!(Module.qmWake && Module.qmWake.want)');
  const buzz = await page.evaluate('qmVibrations.slice()');
  check(awake && buzz.length > 0 && buzz.every((ms) => ms === 15),
    `in play the screen is kept on and each break vibrates briefly (wake lock wanted: ${awake}; vibrations ${buzz.join(', ')})`);
  const frames = await measureFrames(page, 2000);
  const won = await page.waitForTrace((e) => e.event === 'pref_set' && e.key === 'QMOOR_SAVED_LEVEL' && e.value === 2, 20000, mark,
    'level 2 saved');
  await page.touch('touchEnd', 180, 420);
  const smashes = page.trace().slice(mark).filter((e) => e.event === 'smash').length;
  check(smashes >= 5, `holding the touch smashes rings (${smashes}) and finishes the level (saved level ${won.value})`);
  console.log(`browser: ${frames.fps.toFixed(1)} frames per second in play, ${frames.gameMs.toFixed(2)} ms a frame in the game ` +
    `(longest ${frames.maxMs.toFixed(1)} ms; headless Chromium, SwiftShader, 720x1480 canvas)`);
  const saved = page.traceIndexOf(won);
  await page.waitForTrace((e) => e.event === 'storage_sync' && e.ok, 10000, saved, 'copy to IndexedDB');
  await sleep(1500);
  writeFileSync(join(outDir, 'level-completed.png'), await page.screenshot());
  // The picture for sharing, read back from the GPU a frame or more later: the game's screen the
  // right way up. The HUD's level bar (green, filled from its left end) is at the top whatever the
  // tower's pieces cover; upside down that place is the foot of the screen.
  const shotEvent = page.trace().slice(saved).find((e) => e.event === 'screenshot');
  const read = shotEvent && shotEvent.path ? await page.evaluate(`(() => {
    try { return Array.from(Module.FS.readFile(${JSON.stringify(shotEvent.path)})); }
    catch (e) { return "unreadable: " + (e.message || e.code || e.errno || e); } })()`) : 'no screenshot event';
  const picture = Array.isArray(read) ? Buffer.from(read) : null;
  writeFileSync(join(outDir, 'share-picture.png'), picture || '');
  const shared = picture && decodePng(picture);
  const levelBar = shared ? shared.pixel(Math.floor(shared.width * 0.3), Math.floor(shared.height * 0.097)) : [];
  check(shared && shared.width === shotEvent.width && shared.height === shotEvent.height && isBarGreen(levelBar),
    `the level's end is captured for sharing (${shared ? `${shared.width}x${shared.height}` : read}, level bar ${levelBar.join(',')})`);

  // Sharing from the end of the level: Chromium on Linux has no share sheet, so the text goes to the
  // clipboard (granted here, as a player's click would).
  const origin = server.url;
  await browser.page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  await page.send('Browser.grantPermissions', { origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] }).catch(() => {});
  const shareButton = await element(page, 'ShareButton');
  mark = page.trace().length;
  const consoleMark = page.console.length;
  await page.tap(shareButton[0], shareButton[1]);
  const share = await page.waitForTrace((e) => e.event === 'share', 5000, mark, 'share request');
  const shareLine = async () => page.console.slice(consoleMark).find((l) => l.startsWith('quillmoor: share'));
  for (let i = 0; i < 50 && !(await shareLine()); i++) await sleep(100);
  const clipboard = await page.evaluate('navigator.clipboard.readText().catch((e) => "unreadable: " + e.name)');
  check(share.picture && clipboard === share.text, `SHARE hands the text to the browser (${await shareLine()})`);
  // No store page in the release settings: the link is the page's own address.
  check(share.text.endsWith(' ' + server.url + '/index.html'), `the shared link falls back to the page (${share.text})`);

  // A rewarded ad from the end of the level: x2 brings up the simulated overlay over the paused game,
  // its countdown runs in real time, and closing it after the end pays the doubled coins.
  const twice = await element(page, 'DoubleCoinButton', 15000);
  mark = page.trace().length;
  await page.tap(twice[0], twice[1]);
  const adShow = await page.waitForTrace((e) => e.event === 'ad' && e.kind === 'rewarded' && e.action === 'show', 5000, mark,
    'rewarded ad');
  const adClose = await element(page, 'AdCloseButton');
  await sleep(500);
  const adPng = await page.screenshot();
  writeFileSync(join(outDir, 'ad.png'), adPng);
  const adAt = gameScreen(decodePng(adPng));
  const panel = [adAt(0.1, 0.1), adAt(0.9, 0.5), adAt(0.1, 0.9)];
  check(adShow.network && panel.every(([r, g, b]) => r < 40 && g < 40 && b < 50),
    `x2 shows the ${adShow.network} network's rewarded ad over the whole screen (${panel.join(' / ')})`);
  const adShown = await page.waitForTrace((e) => e.event === 'ad' && e.action === 'shown', 5000, mark, 'ad on screen');
  const underAd = page.traceIndexOf(adShown);
  await sleep(10500);  // the simulated rewarded ad runs ten seconds
  const frozen = page.trace().slice(underAd);
  check(frozen.every((e) => e.frame === adShown.frame),
    `the game stands still under the ad (${frozen.length} events, all in frame ${adShown.frame})`);
  mark = page.trace().length;
  await page.tap(adClose[0], adClose[1]);
  const paid = await page.waitForTrace((e) => e.event === 'ad' && e.action === 'paid', 5000, mark, 'reward');
  // The ways on show once the coins are claimed.
  const claim = await element(page, 'ClaimButton');
  await page.tap(claim[0], claim[1]);
  await element(page, 'NextLevelButton');
  check(paid.target === 'GET_DOUBLE_COIN', `closed after its countdown, the ad pays the doubled coins (${paid.target}) and play goes on`);

  // Hidden page: the app pauses (frames stand still, the reminders are scheduled and the data kept);
  // shown again, play goes on.
  mark = page.trace().length;
  await page.evaluate(`Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'))`);
  const scheduled = await page.waitForTrace((e) => e.event === 'notification' && e.action === 'scheduled', 5000, mark, 'reminder');
  await page.waitForTrace((e) => e.event === 'storage_sync', 5000, mark, 'copy when hidden');
  await sleep(1200);
  const whileHidden = page.trace().slice(mark);
  check(whileHidden.every((e) => e.frame === scheduled.frame),
    `a hidden page pauses the game: reminders scheduled, data kept, frames stand still (${whileHidden.length} events, all in frame ${scheduled.frame})`);
  await page.evaluate(`Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'))`);
  const next = await element(page, 'NextLevelButton');
  mark = page.trace().length;
  await page.tap(next[0], next[1]);
  const nextLevel = await page.waitForTrace((e) => e.event === 'level_started', 15000, mark, 'next level');
  check(nextLevel.level === 2 && nextLevel.frame > scheduled.frame, `shown again, NEXT LEVEL starts level ${nextLevel.level}`);
  await browser.close();
  browser = null;

  // Second visit: the same profile in a new browser, and meanwhile a new build on the server (its
  // worker under another version): the start takes it up and drops the old build's cache.
  const worker = readFileSync(join(buildDir, 'sw.js'), 'utf8');
  const oldVersion = worker.match(/const kVersion = '([^']+)'/)[1];
  mainRoutes['/sw.js'] = (req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-cache' });
    res.end(worker.replace(`'${oldVersion}'`, `'${oldVersion}-next'`));
  };
  browser = await openGame(profile);
  page = browser.page;
  const caches = await page.evaluate(`new Promise((done) => {
    const end = Date.now() + 15000;
    const look = () => caches.keys().then((k) => (k.includes('quillmoor-${oldVersion}-next') && k.length === 1) || Date.now() > end
      ? done(k) : setTimeout(look, 200));
    look();
  })`);
  check(caches.length === 1 && caches[0] === `quillmoor-${oldVersion}-next`,
    `a new build is taken up at the next start and the old cache dropped (caches: ${caches.join(', ')})`);
  // A lost WebGL context: the game stands still and draws nothing, but the page goes on; once the
  // browser restores the context, the renderer makes its GL objects again and Home is drawn again.
  await sleep(1000);
  mark = page.trace().length;
  const lose = await page.evaluate(`(() => {
    const ext = document.querySelector('#canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    if (ext) { Module.qmLoseContext = ext; ext.loseContext(); }
    return !!ext;
  })()`);
  if (check(lose, 'the browser offers WEBGL_lose_context')) {
    await page.waitForTrace((e) => e.event === 'render_context' && e.state === 'lost', 5000, mark, 'lost context');
    const lostAt = await page.evaluate('Module.qmFrameStats.frames');
    await sleep(800);
    const whileLost = homePixels(decodePng(await page.screenshot()));
    const loopRan = (await page.evaluate('Module.qmFrameStats.frames')) - lostAt;
    await page.evaluate('Module.qmLoseContext.restoreContext()');
    const restored = await page.waitForTrace((e) => e.event === 'render_context' && e.state !== 'lost', 5000, mark,
      'restored context');
    await sleep(800);
    const restoredPng = await page.screenshot();
    writeFileSync(join(outDir, 'restored.png'), restoredPng);
    const after = homePixels(decodePng(restoredPng));
    check(!whileLost.skyOk && loopRan > 10 && restored.state === 'restored' && after.skyOk && after.towerOk,
      `a lost context shows nothing while frames go on (${loopRan}); restored, Home is drawn again ` +
      `(${restored.state}: sky ${after.sky.join(' / ')}, tower ${after.tower.join(' / ')})`);
    check(page.console.every((l) => !l.startsWith('exception')), 'no exception on the page');
  }

  const again = await element(page, 'PlayButton');
  mark = page.trace().length;
  await page.tap(again[0], again[1]);
  const resumed = await page.waitForTrace((e) => e.event === 'level_started', 15000, mark, 'level start after restart');
  check(resumed.level === 2, `after a browser restart play starts at the saved level (${resumed.level})`);
  await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'IngameViewController', 5000, mark, 'play view');
  await sleep(500);
  const tutorialAgain = await page.evaluate('Module.qmFindElement("CloseTutorialButton")');
  check(tutorialAgain === null, 'the tutorial stays closed after the restart');

  // The board on a phone: a board of our own on the test server (named in the kept release.json,
  // as a player's build would name its service), a name chosen on LEADERBOARD, then offline, then
  // back on the network.
  const board = { reads: 0, writes: [] };
  mainRoutes['/board'] = (req, res, rest) => {
    const [code, verb, name, level] = rest.split('/');
    if (code === 'pub' && verb === 'pipe') {
      board.reads++;
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' });
      res.end(['Ann|9', ...board.writes.map((w) => `${w.name}|${w.level}`)].join('\n') + '\n');
    } else if (code === 'priv' && verb === 'add-pipe') {
      board.writes.push({ name: decodeURIComponent(name), level: Number(level) });
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' });
      res.end('OK');
    } else {
      res.writeHead(404);
      res.end();
    }
  };
  const settingsText = JSON.stringify({ leaderboard: { base_url: `${server.url}/board/`, write_code: 'priv', read_code: 'pub' } });
  await page.evaluate(`new Promise((done) => {
    const fs = Module.FS || window.FS;
    fs.writeFile('/quillmoor/release.json', ${JSON.stringify(settingsText)});
    fs.syncfs(false, () => done(true));
  })`);
  const openBoard = async () => {
    const settingsButton = await element(page, 'SettingButton');
    await page.tap(settingsButton[0], settingsButton[1]);
    await sleep(900);
    const boardButton = await element(page, 'LeaderboardButton');
    const at = page.trace().length;
    await page.tap(boardButton[0], boardButton[1]);
    await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'LeaderboardViewController', 5000, at, 'board view');
  };
  const closeBoard = async () => {
    const closeButton = await element(page, 'CloseButton');
    const at = page.trace().length;
    await page.tap(closeButton[0], closeButton[1]);
    await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'HomeViewController', 5000, at, 'home after board');
    await sleep(600);
  };
  mark = page.trace().length;
  await page.send('Page.reload');
  await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'HomeViewController', 30000, mark, 'Home with a board');
  await sleep(600);
  await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  await openBoard();
  const nameField = await element(page, 'UsernameInputField');
  await page.tap(nameField[0], nameField[1]);
  await sleep(300);
  await page.send('Input.insertText', { text: 'Quill' });
  await sleep(300);
  const confirm = await element(page, 'ConfirmButton');
  mark = page.trace().length;
  await page.tap(confirm[0], confirm[1]);
  for (let i = 0; i < 100 && board.writes.length === 0; i++) await sleep(100);
  // The name is kept once the autosave has reached IndexedDB; a reload before that would lose it.
  await page.waitForTrace((e) => e.event === 'pref_set' && e.key === 'QMOOR_SAVED_USERNAME', 5000, mark, 'name saved');
  const named = page.trace().findIndex((e, i) => i >= mark && e.event === 'pref_set' && e.key === 'QMOOR_SAVED_USERNAME');
  await page.waitForTrace((e) => e.event === 'storage_sync', 8000, named + 1, 'name kept');
  const boardRow = await element(page, 'LocalUsernameText', 5000).catch(() => null);
  check(board.reads > 0 && board.writes.length === 1 && board.writes[0].name === 'Quill' && board.writes[0].level === 2 &&
    boardRow !== null, `a name chosen on LEADERBOARD is sent with the saved level and the board is shown ` +
    `(${board.reads} reads, writes: ${board.writes.map((w) => `${w.name} ${w.level}`).join(', ') || 'none'})`);
  await closeBoard();

  // No network at all: a reload starts from the service worker's cache, the board shows its
  // offline panel, and a level plays through.
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const servedBefore = server.sent.length;
  mark = page.trace().length;
  await page.send('Page.reload');
  await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'HomeViewController', 30000, mark, 'Home offline');
  await sleep(600);
  await openBoard();
  const offlinePanel = await element(page, 'DownTitle', 8000).catch(() => null);
  const offlineName = await page.evaluate('Module.qmFindElement("UsernameInputField")');
  writeFileSync(join(outDir, 'board-offline.png'), await page.screenshot());
  check(offlinePanel !== null && offlineName === null, 'offline, LEADERBOARD shows its offline panel');
  await closeBoard();
  const offlinePlay = await element(page, 'PlayButton');
  mark = page.trace().length;
  await page.tap(offlinePlay[0], offlinePlay[1]);
  const offlineLevel = await page.waitForTrace((e) => e.event === 'level_started', 15000, mark, 'level start offline');
  await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'IngameViewController', 5000, mark, 'play view offline');
  await sleep(500);
  await page.touch('touchStart', 180, 420);
  const offlineSaved = await page.waitForTrace((e) => e.event === 'pref_set' && e.key === 'QMOOR_SAVED_LEVEL', 20000, mark,
    'level saved offline');
  await page.touch('touchEnd', 180, 420);
  // The browser itself still asks for sw.js (its update check is not the page's traffic); nothing else gets through.
  const reached = server.sent.slice(servedBefore).map((r) => r.name).filter((n) => n !== '/sw.js');
  check(offlineSaved.value === offlineLevel.level + 1 && reached.length === 0,
    `offline, the page starts from its cache and level ${offlineLevel.level} plays through (saved level ${offlineSaved.value}; ` +
    `reached the server: ${reached.join(', ') || 'nothing'})`);
  // Back on the network: the level reached offline goes to the board without another level played.
  const writesBefore = board.writes.length;
  await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  for (let i = 0; i < 100 && board.writes.length === writesBefore; i++) await sleep(100);
  const backOnline = board.writes.slice(writesBefore);
  check(backOnline.length === 1 && backOnline[0].name === 'Quill' && backOnline[0].level === offlineSaved.value,
    `back online, the level reached offline (${offlineSaved.value}) is written to the board ` +
    `(${backOnline.map((w) => `${w.name} ${w.level}`).join(', ') || 'nothing'})`);
} catch (e) {
  check(false, e.message);
} finally {
  if (browser) await browser.close();
  await server.close();
  removeProfile(profile);
}
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
