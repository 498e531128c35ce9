// The page on a phone's terms, measured in headless Chromium (a tool for scripts/bench, not a
// test): DevTools throttling of a slow mobile connection (1.6 Mbit/s down, 0.75 up, 150 ms round
// trip) and a 4x slower CPU, on a 390x844 phone screen. Prints, as JSON lines:
//   {"start":"cold"|"cached", "first_frame_ms", "home_ms", "home_drawn_ms", "steps"}: from navigation
//     to the game's first drawn frame (its loading view), to Home being shown and to the end of
//     the frame that drew it, on a fresh profile and then from the service worker's cache; steps
//     has each file's arrival and the page's own marks;
//   the game's own frame_stats lines for a session of LEVELS levels played by the bot (?autoplay=1).
//   With `home` after LEVELS the session opens on Home and taps its play button (Home, the Loading
//   scene and level 1 in the first level's report) instead of opening straight into play.
// Usage: node --experimental-websocket tests/web/phone_profile.mjs BUILD_DIR [LEVELS] [home]
// With QM_SESSION_TRACE=FILE the session's trace lines are written to FILE as well.
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { launchBrowser, removeProfile, serveFolder } from './cdp.mjs';

const [buildDir, levelsArg = '5', openArg = ''] = process.argv.slice(2);
const fromHome = openArg === 'home';
if (!buildDir) {
  console.error('usage: phone_profile.mjs BUILD_DIR [LEVELS]');
  process.exit(2);
}
const levels = Number(levelsArg);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await serveFolder(buildDir);
const profile = mkdtempSync(join(tmpdir(), 'quillmoor-phone-'));
const browser = await launchBrowser(profile, { width: 390, height: 844, scale: 3 });
const { page } = browser;
// Console lines with the page's clock, so times count from the navigation's start.
const timed = [];
page.listeners.push((m) => {
  if (m.method !== 'Runtime.consoleAPICalled') return;
  const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : '')).join(' ');
  // A frame's trace lines come in one message.
  for (const line of text.split('\n')) {
    if (!line.startsWith('{')) continue;
    try { timed.push({ at: m.params.timestamp, e: JSON.parse(line) }); } catch {}
  }
});
const lines = [];
const report = (o) => { lines.push(o); console.log(JSON.stringify(o)); };

try {
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: false });
  await page.send('Network.emulateNetworkConditions',
    { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 93750 });
  await page.send('Emulation.setCPUThrottlingRate', { rate: 4 });

  async function start(kind) {
    const mark = timed.length;
    await page.send('Page.navigate', { url: `${server.url}/index.html?trace=1` });
    await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'HomeViewController', 120000, 0, 'Home');
    for (let i = 0; i < 100 && !timed.slice(mark).some((t) => t.e.view === 'HomeViewController'); i++) await sleep(50);
    const origin = await page.evaluate('performance.timeOrigin');
    const home = timed.slice(mark).find((t) => t.e.event === 'view_shown' && t.e.view === 'HomeViewController');
    const firstFrame = await page.evaluate('Module.qmFirstFrameMs');
    // Where the time went: each file's arrival and the page's own marks.
    const steps = await page.evaluate(`Object.fromEntries([
      ...performance.getEntriesByType('resource').map((e) => [e.name.split('/').pop().split('?')[0], Math.round(e.responseEnd)]),
      ...performance.getEntriesByType('mark').map((e) => [e.name, Math.round(e.startTime)])])`);
    // Home shown (its view's trace line) and Home drawn (the end of the frame that opened it).
    const drawn = steps['qm-first-scene-drawn'];
    report({ start: kind, first_frame_ms: Math.round(firstFrame), home_ms: Math.round(home.at - origin),
      home_drawn_ms: drawn, steps });
  }

  await start('cold');
  // The worker keeps the files once the page has them; then a second start comes from its cache.
  await page.evaluate('navigator.serviceWorker.ready.then(() => true)');
  await sleep(3000);
  await start('cached');

  // The session: the bot plays on from level 1; the driver only closes an ad (the game stands
  // still under it, bot included).
  const from = timed.length;
  const scene = fromHome ? '' : '&scene=Ingame';
  if (levels > 0) await page.send('Page.navigate', { url: `${server.url}/index.html?trace=1&autoplay=1${scene}&seed=7` });
  let played = !fromHome;
  const end = Date.now() + 600000;
  while (timed.slice(from).filter((t) => t.e.event === 'frame_stats' && t.e.at === 'level_end').length < levels) {
    if (Date.now() > end) throw new Error('the session did not finish');
    const close = await page.evaluate('typeof Module !== "undefined" && Module.qmFindElement ? Module.qmFindElement("AdCloseButton") : null')
      .catch(() => null);
    if (close) await page.tap(close[0], close[1]);
    if (!played) {
      const play = await page.evaluate('typeof Module !== "undefined" && Module.qmFindElement ? Module.qmFindElement("PlayButton") : null')
        .catch(() => null);
      if (play) {
        await page.tap(play[0], play[1]);
        played = true;
      }
    }
    await sleep(500);
  }
  for (const t of timed.slice(from)) if (t.e.event === 'frame_stats') report(t.e);
  // The session's whole trace, to see what came around a heavy frame.
  if (process.env.QM_SESSION_TRACE) {
    writeFileSync(process.env.QM_SESSION_TRACE, timed.slice(from).map((t) => JSON.stringify(t.e)).join('\n') + '\n');
  }
} finally {
  await browser.close();
  await server.close();
  removeProfile(profile);
}
