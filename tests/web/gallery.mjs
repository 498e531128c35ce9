// The browser build's screens at 9:16, 9:19.5 and 3:4, as a phone shows them (pixel ratio 3, a notch
// and a home bar on the tall shape), each saved at half size for docs/screenshots. Not a test: it
// walks Home, its side buttons, the daily reward, the leaderboard, the ball shop, the tutorial, play
// and the end of the first level by pressing buttons by name, and fails only when one is missing.
// Usage: node --experimental-websocket tests/web/gallery.mjs BUILD_DIR OUT_DIR
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { element, launchBrowser, removeProfile, serveFolder } from './cdp.mjs';

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: gallery.mjs BUILD_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const shapes = [
  { name: '9x16', width: 360, height: 640 },
  // A 390x844 phone with its notch and home bar.
  { name: '9x19.5', width: 390, height: 844, insets: { top: 47, bottom: 34, left: 0, right: 0 } },
  { name: '3x4', width: 480, height: 640 },
];

const server = await serveFolder(buildDir);
try {
  for (const shape of shapes) {
    const profile = mkdtempSync(join(tmpdir(), 'quillmoor-gallery-'));
    const { page, close } = await launchBrowser(profile, { width: shape.width, height: shape.height, scale: 3 });
    try {
      await page.send('Runtime.enable');
      await page.send('Page.enable');
      if (shape.insets) await page.send('Emulation.setSafeAreaInsetsOverride', { insets: shape.insets });
      await page.send('Page.navigate', { url: `${server.url}/index.html?trace=1` });
      await page.waitForTrace((e) => e.event === 'view_shown' && e.view === 'HomeViewController', 30000, 0, 'Home view');
      const shot = async (name, wait = 1200) => {
        await sleep(wait);
        const r = await page.send('Page.captureScreenshot', {
          format: 'png', clip: { x: 0, y: 0, width: shape.width, height: shape.height, scale: 0.5 },
        });
        writeFileSync(join(outDir, `browser-${name}-${shape.name}.png`), Buffer.from(r.data, 'base64'));
      };
      const press = async (name) => {
        const at = await element(page, name);
        await page.tap(at[0], at[1]);
      };
      await shot('home', 1500);
      await press('SettingButton');
      await shot('home_settings');
      await press('RewardButton');
      await shot('daily_reward');
      await press('CloseButton');
      await sleep(800);
      await press('SettingButton');
      await sleep(900);
      await press('LeaderboardButton');
      await shot('leaderboard');
      await press('CloseButton');
      await sleep(800);
      await press('CharacterButton');
      await element(page, 'SelectButton', 15000);
      await shot('character');
      await press('CloseButton');
      await element(page, 'PlayButton', 15000);
      await sleep(800);
      await press('PlayButton');
      await element(page, 'CloseTutorialButton', 15000);
      await shot('tutorial');
      await press('CloseTutorialButton');
      await shot('hud', 800);
      // Hold to smash through to the foot of the tower.
      let mark = page.trace().length;
      await page.touch('touchStart', shape.width / 2, shape.height / 2);
      await page.waitForTrace((e) => e.event === 'pref_set' && e.key === 'QMOOR_SAVED_LEVEL', 40000, mark, 'level won');
      await page.touch('touchEnd', shape.width / 2, shape.height / 2);
      await element(page, 'ClaimButton', 10000);
      await shot('end_completed', 1000);
      await press('ClaimButton');
      await shot('end_claimed', 1000);
      console.log(`gallery: ${shape.name} done`);
    } finally {
      await close();
      removeProfile(profile);
    }
  }
} finally {
  await server.close();
}
