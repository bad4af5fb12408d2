// The web version in a real browser: the page loads and reaches the main menu, Play leads to the
// slots, slot 1 founds a sect and opens the city, the saves reach the browser's storage (after the
// save, and again when the page is hidden), and after a reload the menu's slot list still shows
// slot 1 as founded (its files came back from the browser's storage). A change closed at once
// is there in a fresh page, also when the browser's storage could not take it before the close
// (see closeRightAfterAChange). A second tab on the same saves is refused with a message while
// the first plays, and starts once the first is closed.
// Then a phone (touch, a dense screen, sideways and upright) plays: see playOnPhone.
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
const kShop = 7;
const kStageMap = 10;
const kLineUp = 11;
const kBattle = 30;
const kResult = 40;
const kNaming = 14;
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
let touch = false; // the page under test is a phone's: taps, not clicks
let step = 'starting the browser';
const errors = [];
const consoleLines = []; // the page's whole console, left in SHOT_DIR/console.txt

async function waitFor(what, test, timeoutMs) {
  step = what;
  await page.waitForFunction(test, null, { timeout: timeoutMs, polling: 100 });
}

// The page point (CSS pixels) of design point (x, y) (y up) on the canvas.
async function toPage(x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return {
    x: r.left + (x * r.width) / kDesignWidth,
    y: r.top + ((kDesignHeight - y) * r.height) / kDesignHeight,
  };
}

// A click, or on a touch screen a tap, at design point (x, y).
async function tapAt(x, y) {
  const at = await toPage(x, y);
  if (touch) await page.touchscreen.tap(at.x, at.y);
  else await page.mouse.click(at.x, at.y);
}

async function tapBox(what, box) {
  if (!box) throw new Error(`no ${what} on the screen`);
  const [left, bottom, width, height] = box;
  await tapAt(left + width / 2, bottom + height / 2);
}

// Taps the centre of the node at `path` the way a player's click or touch reaches the canvas.
async function tapNode(path) {
  step = `tapping ${path}`;
  await tapBox(`node at ${path}`, await page.evaluate((p) => window.sect.nodeBox(p), path));
}

// Taps the topmost node showing a sprite frame, as the runner's tapframe finds it.
async function tapFrame(frame) {
  step = `tapping the frame ${frame}`;
  await tapBox(`frame ${frame}`, await page.evaluate((f) => window.sect.find(f, true), frame));
}

// Taps the topmost label showing one of `texts` (the same button in the game's languages).
async function tapText(...texts) {
  step = `tapping "${texts.join('" or "')}"`;
  for (const text of texts) {
    const box = await page.evaluate((t) => window.sect.find(t, false), text);
    if (box) return tapBox(`text "${text}"`, box);
  }
  throw new Error(`no text "${texts.join('" or "')}" on the screen`);
}

// A finger drawn from one design point to another in small steps, through Chromium's own touch
// events (Playwright taps, but does not drag a finger).
async function touchDrag(from, to, steps = 12) {
  const a = await toPage(from[0], from[1]);
  const b = await toPage(to[0], to[1]);
  const cdp = await page.context().newCDPSession(page);
  const point = (t) => [{ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (let i = 1; i <= steps; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(i / steps) });
    await page.waitForTimeout(16);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

function watch(p) {
  p.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  p.on('console', (m) => {
    consoleLines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error' && !/another tab holds/.test(m.text())) errors.push(`console: ${m.text()}`);
  });
}

// The page hidden (another tab, the phone's home button): the game goes to the background and
// the folder is written back from the hide event itself, since a hidden page gets no frames;
// then it is shown again.
async function hideAndShow() {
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
}

// The menu's language switch, its setting saved at once, then the page closed at once: a fresh
// page must show the language chosen. When `cutOff`, IndexedDB is kept busy by a transaction of
// the test's own until the page is closed, so the page's write to it cannot have landed (as when
// a phone's browser tears a closing page down): the copy the page kept elsewhere must bring it.
// Leaves `page` on the fresh page's menu and says whether that copy was put back.
async function closeRightAfterAChange(cutOff) {
  const how = cutOff ? 'with its storage cut off' : 'at once';
  const language = async () => ((await page.evaluate(() => window.sect.find('langen.png', true))) ? 'en' : 'vi');
  const before = await language();
  const wanted = before === 'en' ? 'vi' : 'en';
  await page.waitForTimeout(3500); // the door opens over the menu before its buttons take taps
  if (cutOff) {
    step = 'keeping the browser\'s storage busy';
    await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const store = open.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
        const spin = () => { store.get('/data').onsuccess = spin; };
        spin();
        resolve();
      };
    }));
  }
  await tapNode('1/6/7');
  await waitFor(`the menu switching to ${wanted}`, `window.sect.find('lang${wanted}.png', true) !== null`, 5000);
  step = `closing the page ${how} after the switch`;
  await page.close();
  page = await context.newPage();
  watch(page);
  step = `opening the page again after it was closed ${how}`;
  await page.goto(url);
  await waitFor(`reaching the menu after the page was closed ${how}`, `window.sect && window.sect.screen() === ${kMenu}`, 60000);
  step = `finding the language chosen before the page was closed ${how}`;
  const after = await language();
  if (after !== wanted) throw new Error(`the menu is in ${after} after the page was closed ${how}, not in ${wanted}`);
  const putBack = await page.evaluate(() => window.sect.storage.putBack);
  if (cutOff && putBack !== 1) throw new Error('the kept copy of the saves was not put back');
  return putBack;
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

// From the menu through a stage battle and back: the founded slot opens the city, whose map leads
// to stage 1 and its line-up; the two starting heroes fight sub-level 1, win, and the result's box
// and "Tiếp tục" lead through the door back to a city whose picture is on the canvas. The worst
// frame on the way from the menu into the battle is measured (no frame may stall on a screen
// change; it is reported, not judged, since a shared test machine's timing says little).
async function playStageBattle() {
  await page.waitForTimeout(3500);
  await page.evaluate(() => window.sect.frameStats(true));
  await tapNode(kPlayButton);
  await waitFor('opening the slots for the battle', `window.sect.screen() === ${kSelect}`, 10000);
  await page.waitForTimeout(1000);
  await tapNode(kSlotOne);
  await waitFor('opening the city of slot 1', `window.sect.screen() === ${kCity}`, 30000);
  await page.waitForTimeout(2100);
  await tapFrame('btoption2.png');
  await waitFor('opening the stage map', `window.sect.screen() === ${kStageMap}`, 10000);
  await page.waitForTimeout(1000);
  await tapText('1');
  await waitFor('opening stage 1', `window.sect.state().stageMap.panel !== null`, 5000);
  await page.waitForTimeout(500);
  await tapFrame('btoption2.png');
  await waitFor('opening the line-up', `window.sect.screen() === ${kLineUp}`, 10000);
  await page.waitForTimeout(1000);
  // The starting heroes depend on the sect's seed: the two waiting in the strip.
  const waitingHeroes = await page.evaluate(() => window.sect.state().lineUp.outList);
  if (waitingHeroes.length < 2) throw new Error(`the line-up offers ${JSON.stringify(waitingHeroes)}`);
  for (const hero of waitingHeroes.slice(0, 2)) {
    await tapFrame(`heroicon${hero}.png`);
    await page.waitForTimeout(300);
  }
  await waitFor('both heroes in the line-up', `window.sect.state().lineUp.canConfirm === true`, 5000);
  await tapText('Xuất chiến', 'Fight');
  await waitFor('the battle beginning', `window.sect.screen() === ${kBattle}`, 20000);
  await page.waitForTimeout(2000);
  const frames = await page.evaluate(() => window.sect.frameStats(true));
  await shot('battle');
  await waitFor('winning the battle', `window.sect.screen() === ${kResult} && window.sect.state().result.won === true`, 90000);
  await page.waitForTimeout(3000);
  await shot('result');
  frames.heapMB = Math.round((await page.evaluate(() => window.sect.heapBytes())) / 1048576);
  step = 'opening a box of the result';
  await tapAt(400, 220);
  await page.waitForTimeout(1200);
  await tapText('Tiếp tục', 'Continue');
  await waitFor('coming back to the city', `window.sect.screen() === ${kCity}`, 20000);
  await page.waitForTimeout(2000);
  step = 'checking the city\'s picture';
  const picture = await page.locator('#canvas').screenshot({ path: `${shotDir}/city-after-battle.png` });
  // An empty or one-colour canvas packs into a few kilobytes; the city's picture does not.
  if (picture.length < 100000) throw new Error(`the canvas shows no city (${picture.length} bytes of shot)`);
  return frames;
}

// The canvas fills the window at the game's aspect, has the screen's own pixels (sharp at any
// density), and the game is laid out for its size.
async function checkFit(where) {
  step = `fitting the canvas ${where}`;
  await page.waitForFunction(
    () => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const w = window.sect.state().window;
      return w && w[0] === Math.round(r.width) && w[1] === Math.round(r.height);
    },
    null,
    { timeout: 5000, polling: 100 },
  );
  const fit = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { cssW: r.width, cssH: r.height, w: c.width, h: c.height, vw: window.innerWidth,
             vh: window.innerHeight, dpr: window.devicePixelRatio };
  });
  const fills = Math.abs(fit.cssW - fit.vw) <= 1 || Math.abs(fit.cssH - fit.vh) <= 1;
  const aspect = Math.abs(fit.cssW / fit.cssH - kDesignWidth / kDesignHeight) < 0.01;
  const sharp = Math.abs(fit.w - fit.cssW * fit.dpr) <= fit.dpr && Math.abs(fit.h - fit.cssH * fit.dpr) <= fit.dpr;
  if (!fills || !aspect || !sharp) throw new Error(`the canvas does not fit: ${JSON.stringify(fit)}`);
  return fit;
}

// A phone held sideways, then upright: touch plays the game (taps, a drag that scrolls the shop's
// list), the first touch starts the sound, renaming the sect brings up the page's own text field
// (focused inside the tap, so the phone's keyboard) and Enter confirms it, and the canvas fits the screen either way.
async function playOnPhone() {
  step = 'opening the page on a phone';
  phoneBrowser = await chromium.launch({
    executablePath,
    headless: true,
    args,
  });
  const phone = await phoneBrowser.newContext({
    viewport: { width: 844, height: 390 },
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
  });
  page = await phone.newPage();
  watch(page);
  touch = true;
  await page.goto(url);
  await waitFor('reaching the main menu on the phone', `window.sect && window.sect.screen() === ${kMenu}`, 60000);
  await checkFit('on a phone held sideways');
  // A phone's browser holds the sound back until the first touch; headless Chromium lets it
  // start whatever its autoplay switch says, so the page is put back in that state here.
  step = 'holding the sound back as a phone does';
  const soundBefore = await page.evaluate(async () => {
    await Module.SDL2.audioContext.suspend();
    return window.sect.sound();
  });
  if (soundBefore !== 'suspended') throw new Error(`the sound is "${soundBefore}" before any touch`);
  await page.waitForTimeout(3500);
  await tapNode(kPlayButton);
  await waitFor('opening the slots with a tap', `window.sect.screen() === ${kSelect}`, 10000);
  await waitFor('starting the sound with the first touch', `window.sect.sound() === 'running'`, 5000);
  await page.waitForTimeout(1000);
  await tapNode(kSlotOne);
  await waitFor('founding a sect with a tap', `window.sect.screen() === ${kCity}`, 30000);
  await page.waitForTimeout(2000);
  await shot('phone-city');

  // Renaming: the field takes the phone's keyboard through the page's text input.
  await tapNode('3/76/5');
  await waitFor('opening the naming screen', `window.sect.screen() === ${kNaming}`, 10000);
  await page.waitForTimeout(800);
  // iOS opens its keyboard only for a focus made while the tap's own event is handled: where the
  // focus stands as the tap's touchend ends (a listener on the window after the page's own) tells.
  await page.evaluate(() => {
    window.focusAtTouchEnd = [];
    window.addEventListener('touchend', () => window.focusAtTouchEnd.push(document.activeElement && document.activeElement.id));
  });
  await tapNode('14/5/71');
  await waitFor('showing the text field over the name',
                `document.activeElement && document.activeElement.id === 'sect-field'`, 5000);
  step = 'focusing the text field inside the tap';
  const focusAtTouchEnd = await page.evaluate(() => window.focusAtTouchEnd);
  if (focusAtTouchEnd[focusAtTouchEnd.length - 1] !== 'sect-field')
    throw new Error(`the tap's touchend ended with the focus on "${focusAtTouchEnd.join('", "')}": ` +
                    'the text field was focused later, when a phone no longer opens its keyboard');
  await shot('phone-keyboard');
  step = 'typing the name';
  await page.keyboard.type('Lonx');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('g');
  await waitFor('the game taking the typed name', `document.getElementById('sect-field').value === 'Long'`, 5000);
  await page.keyboard.press('Enter');
  await waitFor('Enter letting go of the keyboard',
                `getComputedStyle(document.getElementById('sect-field')).display === 'none'`, 5000);
  await tapNode('14/5/110/1');
  await waitFor('renaming the sect', `window.sect.state().sect.name === 'Long'`, 5000);
  step = 'closing the message with the back key';
  await page.keyboard.press('Escape');
  await waitFor('the city taking taps again', `window.sect.state().screens['3'].enabled === true`, 5000);

  // The shop's list follows a finger.
  await page.waitForTimeout(500);
  step = 'tapping the shop';
  await tapAt(590, 300);
  await waitFor('opening the shop', `window.sect.screen() === ${kShop}`, 10000);
  await page.waitForTimeout(1000);
  step = 'scrolling the shop\'s list';
  const before = await page.evaluate(() => window.sect.scrollOffset('7'));
  if (!before) throw new Error('the shop shows no list');
  await touchDrag([475, 90], [475, 330]);
  await page.waitForTimeout(800);
  const after = await page.evaluate(() => window.sect.scrollOffset('7'));
  if (!(after[1] > before[1] + 20))
    throw new Error(`the list did not follow the finger: offset ${before} then ${after}`);
  await shot('phone-shop');

  // Upright: the canvas keeps the game's aspect across the screen's width.
  step = 'turning the phone upright';
  await page.setViewportSize({ width: 390, height: 844 });
  await checkFit('on a phone held upright');
  if ((await page.evaluate(() => window.sect.screen())) !== kShop)
    throw new Error('the shop is gone after the phone was turned');
  await shot('phone-upright');

  // Added to a home screen: the manifest names the game and gives its icons at their sizes.
  step = 'reading the web manifest';
  const manifest = await page.evaluate(async () => {
    const m = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const sizes = [];
    for (const icon of m.icons) {
      const picture = await createImageBitmap(await (await fetch(icon.src)).blob());
      sizes.push(`${icon.sizes}=${picture.width}x${picture.height}`);
    }
    return { name: m.name, sizes };
  });
  if (manifest.name !== 'Sect' || manifest.sizes.join(' ') !== '192x192=192x192 512x512=512x512')
    throw new Error(`the manifest is not the game's: ${JSON.stringify(manifest)}`);

  // Offline: once loaded, the page comes from its service worker's cache, one build's version.
  await waitFor('keeping the page for offline play', 'navigator.serviceWorker.controller !== null', 60000);
  const caches = await page.evaluate(() => caches.keys());
  if (caches.filter((n) => n.startsWith('sect-')).length !== 1)
    throw new Error(`the page keeps ${JSON.stringify(caches)}, not one build`);
  // The renamed sect is saved when the game goes to the background (the phone's home button).
  await hideAndShow();
  await phone.setOffline(true);
  step = 'reloading without a network';
  await page.reload();
  await waitFor('reaching the menu without a network', `window.sect && window.sect.screen() === ${kMenu}`, 60000);
  const offlineName = await page.evaluate(() => window.sect.state().sects[0].name);
  if (offlineName !== 'Long') throw new Error(`slot 1 is "${offlineName}" without a network, not the renamed sect`);
  await phone.setOffline(false);
  await phone.close();
}

let phoneBrowser;
let battleFrames = null;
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
  await hideAndShow();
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

  // A change and then the page closed before its write to the browser's storage is done.
  const putBack = [];
  for (const cutOff of [false, true]) putBack.push(await closeRightAfterAChange(cutOff));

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
  battleFrames = await playStageBattle();

  await playOnPhone();

  const unexpected = errors.filter((e) => !/AudioContext|autoplay/i.test(e));
  if (unexpected.length) throw new Error(`the page reported errors:\n  ${unexpected.join('\n  ')}`);
  console.log(`web smoke: menu after ${menuSeconds} s; slot 1 founded, saved and found again ` +
              `after a reload (launch ${logins}); a change closed at once kept (put back from the copy: ` +
              `${putBack[0] ? 'yes' : 'no'}) and with the storage cut off (put back: yes); from the menu into a battle ${battleFrames.frames} frames, ` +
              `the worst ${battleFrames.worstMs} ms, ${battleFrames.slow} over 1/60 s ` +
              `(longest [ms, screen]: ${JSON.stringify(battleFrames.longest)}); ${battleFrames.heapMB} MB of memory ` +
              `after the battle; ${seconds()} s in all`);
  console.log('1 passed, 0 failed');
} catch (e) {
  console.error(`web smoke: FAILED while ${step}: ${e.message}`);
  for (const line of errors) console.error(`  ${line}`);
  // CI shows no shots: the page's last words say where it stood.
  console.error('web smoke: the last lines of the page\'s console:');
  for (const line of consoleLines.slice(-20)) console.error(`  ${line}`);
  if (page) await shot('failed').catch(() => {});
  console.log('0 passed, 1 failed');
  process.exitCode = 1;
} finally {
  writeFileSync(`${shotDir}/console.txt`, consoleLines.join('\n') + '\n');
  await context.close().catch(() => {});
  if (phoneBrowser) await phoneBrowser.close();
}
