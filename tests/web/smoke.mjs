// The web version in a real browser: the page loads and reaches the main menu, Play leads to the
// slots, slot 1 founds a sect and opens the city, the saves reach the browser's storage (after the
// save, and again when the page is hidden), and after a reload the menu's slot list still shows
// slot 1 as founded (its files came back from the browser's storage). A second tab on the same
// saves is refused with a message while the first plays, and starts once the first is closed.
//
//   SECT_WEB_TEST_DIR=DIR node tests/web/smoke.mjs URL CHROMIUM PROFILE_DIR SHOT_DIR
//
// DIR holds the node_modules with playwright-core (tests/web/run installs it under build/). Each
// step that fails names itself and leaves a shot of the page in SHOT_DIR, beside the page's
// console (console.txt).

import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(`${process.env.SECT_WEB_TEST_DIR || '.'}/`);
const { chromium } = require('playwright-core');

const [url, executablePath, profileDir, shotDir] = process.argv.slice(2);
if (!url || !executablePath || !profileDir || !shotDir) {
  console.error('usage: SECT_WEB_TEST_DIR=DIR node tests/web/smoke.mjs URL CHROMIUM PROFILE_DIR SHOT_DIR');
  process.exit(2);
}

// The game's screen ids (game/shell/ScreenIds.h).
const kMenu = 1;
const kSelect = 2;
const kCity = 3;
// Nodes by their tag paths, as the runner's tapnode names them (tests/e2e/second_launch).
const kPlayButton = '1/6/1';
const kSlotOne = '2/5/77/1';
const kDesignWidth = 800;
const kDesignHeight = 480;

const args = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

const started = Date.now();
const seconds = () => ((Date.now() - started) / 1000).toFixed(1);
let page;
let step = 'starting the browser';
const errors = [];
const consoleLines = []; // the page's whole console, left in SHOT_DIR/console.txt

async function waitFor(what, test, timeoutMs) {
  step = what;
  await page.waitForFunction(test, null, { timeout: timeoutMs, polling: 100 });
}

// Taps the centre of the node at `path` the way a player's click reaches the canvas.
async function tapNode(path) {
  step = `tapping ${path}`;
  const box = await page.evaluate((p) => window.sect.nodeBox(p), path);
  if (!box) throw new Error(`no node at ${path}`);
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const [left, bottom, width, height] = box;
  const x = rect.left + ((left + width / 2) * rect.width) / kDesignWidth;
  const y = rect.top + ((kDesignHeight - (bottom + height / 2)) * rect.height) / kDesignHeight;
  await page.mouse.click(x, y);
}

function watch(p) {
  p.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  p.on('console', (m) => {
    consoleLines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error' && !/another tab holds/.test(m.text())) errors.push(`console: ${m.text()}`);
  });
}

// A second page on the same browser profile: it must show why it does not play, and not play.
async function openSecondTab() {
  const other = await context.newPage();
  watch(other);
  await other.goto(url);
  await other.waitForFunction('window.sect && window.sect.waiting === true', null, { timeout: 20000 });
  const told = await other.evaluate(() => document.getElementById('status').textContent);
  if (!/another tab/.test(told)) throw new Error(`the second tab says "${told}", not why it waits`);
  // Long enough for a game that wrongly started to reach its menu.
  await other.waitForTimeout(1500);
  if ((await other.evaluate(() => window.sect.screen())) !== -1)
    throw new Error('the second tab plays on the same saves');
  await shot('second-tab', other);
  return other;
}

async function shot(name, p = page) {
  await p.screenshot({ path: `${shotDir}/${name}.png` });
}

const context = await chromium.launchPersistentContext(profileDir, {
  executablePath,
  headless: true,
  args,
  viewport: { width: 960, height: 600 },
});
try {
  page = context.pages()[0] || (await context.newPage());
  watch(page);

  step = 'loading the page';
  await page.goto(url);
  await waitFor('reaching the main menu', `window.sect && window.sect.screen() === ${kMenu}`, 60000);
  const menuSeconds = seconds();
  // The door opens over the menu before its buttons take taps.
  await page.waitForTimeout(3500);
  await shot('menu');

  // A second tab on the same saves is refused while the first one plays, and says why.
  step = 'opening a second tab';
  const second = await openSecondTab();
  await second.close();

  await tapNode(kPlayButton);
  await waitFor('opening the slots', `window.sect.screen() === ${kSelect}`, 10000);
  await page.waitForTimeout(1000);
  await tapNode(kSlotOne);
  await waitFor('founding a sect in slot 1', `window.sect.screen() === ${kCity}`, 30000);
  await waitFor('slot 1 loaded', `window.sect.state().player.slotLoaded === true`, 10000);
  await page.waitForTimeout(1500);
  await shot('city');
  await waitFor(
    'writing the saves to the browser\'s storage',
    `window.sect.storage.done > 0 && !window.sect.storage.busy && !window.sect.storage.scheduled`,
    10000,
  );
  if (await page.evaluate(() => window.sect.storage.failed > 0))
    throw new Error('a write to the browser\'s storage failed');

  // The page hidden (another tab, the phone's home button): the game goes to the background and
  // the folder is written back from the hide event itself, since a hidden page gets no frames.
  step = 'hiding the page';
  const before = await page.evaluate(() => window.sect.storage.done);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor('writing the saves when the page is hidden',
                `window.sect.storage.done > ${before} && !window.sect.storage.busy`, 10000);
  step = 'showing the page again';
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(500);
  if ((await page.evaluate(() => window.sect.screen())) !== kCity)
    throw new Error('the city is gone after the page was hidden and shown');

  step = 'reloading the page';
  await page.reload();
  await waitFor('reaching the main menu after the reload', `window.sect && window.sect.screen() === ${kMenu}`, 60000);
  step = 'finding slot 1 after the reload';
  const sects = await page.evaluate(() => window.sect.state().sects);
  if (!sects || !sects[0] || sects[0].iscreate !== true)
    throw new Error(`slot 1 is not founded after the reload: ${JSON.stringify(sects && sects[0])}`);
  const logins = await page.evaluate(() => window.sect.state().player.loginCount);
  await shot('reloaded');

  // The refused tab starts by itself once the tab that holds the saves is closed.
  step = 'opening a second tab after the reload';
  const waiting = await openSecondTab();
  step = 'closing the first tab';
  await page.close();
  page = waiting;
  await waitFor('the second tab reaching the menu once the first is closed',
                `window.sect.screen() === ${kMenu}`, 60000);
  step = 'finding slot 1 in the second tab';
  const again = await page.evaluate(() => window.sect.state().sects);
  if (!again || !again[0] || again[0].iscreate !== true)
    throw new Error(`the second tab does not find slot 1: ${JSON.stringify(again && again[0])}`);

  const unexpected = errors.filter((e) => !/AudioContext|autoplay/i.test(e));
  if (unexpected.length) throw new Error(`the page reported errors:\n  ${unexpected.join('\n  ')}`);
  console.log(`web smoke: menu after ${menuSeconds} s; slot 1 founded, saved and found again ` +
              `after a reload (launch ${logins}); ${seconds()} s in all`);
  console.log('1 passed, 0 failed');
} catch (e) {
  console.error(`web smoke: FAILED while ${step}: ${e.message}`);
  for (const line of errors) console.error(`  ${line}`);
  if (page) await shot('failed').catch(() => {});
  console.log('0 passed, 1 failed');
  process.exitCode = 1;
} finally {
  writeFileSync(`${shotDir}/console.txt`, consoleLines.join('\n') + '\n');
  await context.close();
}
