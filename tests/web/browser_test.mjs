// The browser test of Dog Bed's web build: Debian's Chromium, headless, driven by puppeteer-core, plays the
// site in build/web/ as a player would, once as a phone (390 x 844, touch, 3 device pixels a point) and once
// as a desktop with a mouse and the keyboard (the start button pressed with Tab and Return, a dog picked,
// moved and put back with the keys): the start screen, Easy, level 1 solved by dragging every dog (turned to the other
// shape and back after the first, with the dogs checked where they lie), the win panel, level 2 left alone
// (no frame drawn while the page scrolls the wallpaper) and a dog dragged there, a reload, and the win still there; then the back gesture, and the site opened again with no network. A
// screenshot of each step goes to the output folder.
//
//   node tests/web/browser_test.mjs [--site build/web] [--out build/web-test/shots] [--chromium /usr/bin/chromium]
//
// Prints the load-to-start-screen time and the frame times it measured; exits non-zero on any failure.
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import process from 'node:process';
import {
  canvasScale, check, launchChromium, openPage, parseArgs, pointer, serveSite, sleep, tapButton, waitFor,
} from './browser_common.mjs';

const args = parseArgs();
const site = resolve(args.site ?? 'build/web');
const out = resolve(args.out ?? 'build/web-test/shots');
const chromium = args.chromium ?? '/usr/bin/chromium';
mkdirSync(out, { recursive: true });

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

let step = 0;

// A world point of the game's view in page (CSS) pixels, by the state's "view".
function worldToPage(view, scale, [x, y]) {
  const px = view.width / 2 + (x - view.centre[0]) * view.pixelsPerUnit;
  const py = view.height / 2 - (y - view.centre[1]) * view.pixelsPerUnit;
  return { x: scale.left + px / scale.x, y: scale.top + py / scale.y };
}

async function shoot(page, device, name) {
  step += 1;
  const file = join(out, `${device}-${String(step).padStart(2, '0')}-${name}.png`);
  await page.screenshot({ path: file });
  console.log(`  screenshot ${file}`);
}

// Carries one dog to its place: picked up on one of its cells, moved a little and half way there, and then,
// knowing where the dog rides relative to the finger, carried so that it lands on its solution point.
async function dragDog(page, hand, index) {
  let state = await waitFor(page, `dog ${index}`, (s) => s.pieces && s.pieces[index]);
  const piece = state.pieces[index];
  const scale = await canvasScale(page);
  const cell = piece.blockPositions.reduce((a, b) => (a[0] ** 2 + a[1] ** 2 <= b[0] ** 2 + b[1] ** 2 ? a : b));
  let finger = [piece.position[0] + 0.85 * cell[0], piece.position[1] + 0.85 * cell[1]];
  await hand.down(worldToPage(state.view, scale, finger));
  await sleep(80);
  for (let i = 1; i <= 4; ++i) {
    finger = [finger[0], finger[1] + 0.1];
    await hand.move(worldToPage(state.view, scale, finger));
    await sleep(30);
  }
  // Half way towards its place first: a dog picked up by the screen's edge is kept inside the view, so it
  // rides relative to the finger only once it is clear of the edge.
  const half = [finger[0] + (piece.solution[0] - piece.position[0]) / 2,
                finger[1] + (piece.solution[1] - piece.position[1]) / 2];
  for (let i = 1; i <= 6; ++i) {
    const t = i / 6;
    await hand.move(worldToPage(state.view, scale, [finger[0] + (half[0] - finger[0]) * t,
                                                      finger[1] + (half[1] - finger[1]) * t]));
    await sleep(25);
  }
  finger = half;
  await sleep(150);
  state = await page.evaluate(() => window.dogbedState());
  const held = state.pieces[index].position;
  const target = [finger[0] + piece.solution[0] - held[0], finger[1] + piece.solution[1] - held[1]];
  const from = finger;
  for (let i = 1; i <= 12; ++i) {
    const t = i / 12;
    finger = [from[0] + (target[0] - from[0]) * t, from[1] + (target[1] - from[1]) * t];
    await hand.move(worldToPage(state.view, scale, finger));
    await sleep(25);
  }
  await sleep(300);
  await hand.up();
  await waitFor(page, `dog ${index} in its place`, (s) => s.pieces[index].blockPlaced, 5);
}

// Every cell centre of a dog at rest, at its tray size, lies on the screen the state describes.
function dogOnScreen(view, piece) {
  return piece.blockPositions.every(([cx, cy]) => {
    const px = view.width / 2 + (piece.position[0] + 0.85 * cx - view.centre[0]) * view.pixelsPerUnit;
    const py = view.height / 2 - (piece.position[1] + 0.85 * cy - view.centre[1]) * view.pixelsPerUnit;
    return px >= 0 && px <= view.width && py >= 0 && py <= view.height;
  });
}

const samePoint = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]) < 1e-4;

// Turns the page to this viewport in the middle of a level and checks the dogs where the game says they lie:
// those in the bed on their cells (the first dog on its solution), the others at rest at their tray places
// and on the screen.
async function turnMidLevel(page, device, viewport, ratio) {
  const before = await page.evaluate(() => window.dogbedState());
  await page.setViewport(viewport);
  const state = await waitFor(page, `the level turned to ${viewport.width} x ${viewport.height}`,
                              (s) => Math.abs(s.view.width - viewport.width * ratio) <= 1 &&
                                     Math.abs(s.view.height - viewport.height * ratio) <= 1);
  await sleep(300);
  await shoot(page, device, `level-turned-${viewport.width}x${viewport.height}`);
  // Every button a finger can reach is drawn (and takes touches) 44 CSS pixels across at least, in either
  // orientation.
  for (const [name, rect] of Object.entries(state.buttonRects)) {
    check(Math.min(rect[2], rect[3]) / ratio >= 44 - 0.01,
          `${name} is ${(Math.min(rect[2], rect[3]) / ratio).toFixed(1)} CSS pixels across`);
  }
  for (const piece of state.pieces) {
    if (piece.blockPlaced) {
      const was = before.pieces[piece.index];
      check(was.blockPlaced && samePoint(piece.position, was.position), `dog ${piece.index} keeps its cells`);
    } else {
      check(samePoint(piece.position, piece.blockOrigin), `dog ${piece.index} rests at its new tray place`);
      check(dogOnScreen(state.view, piece), `dog ${piece.index} lies on the turned screen`);
    }
  }
  check(state.pieces[0].blockPlaced && samePoint(state.pieces[0].position, state.pieces[0].solution),
        'the first dog stays on its solution');
}

// In a level, Tab picks a dog and holds it over the bed, an arrow moves it a cell and Escape puts it back
// in the tray, the level still on screen.
async function keyboardDog(page, device) {
  const away = (p) => !samePoint(p.position, p.blockOrigin);
  await page.keyboard.press('Tab');
  let state = await waitFor(page, 'a dog picked with Tab', (s) => s.pieces.some(away));
  const picked = state.pieces.findIndex(away);
  const before = state.pieces[picked].position;
  await page.keyboard.press('ArrowUp');
  state = await waitFor(page, 'the dog a cell up',
                        (s) => Math.abs(s.pieces[picked].position[1] - (before[1] + 1)) < 1e-4);
  await shoot(page, device, 'keyboard-dog');
  await page.keyboard.press('Escape');
  state = await waitFor(page, 'the dog put back', (s) => !s.pieces.some(away));
  check(state.buttonRects.ButtonResetBlocks, 'Escape put the dog back and left the level on screen');
}

// The page's animation frames over two seconds (the interval between them, median and 95th percentile)
// and the game's own work in a frame (median), as text.
async function frameTimes(page) {
  const { intervals, work } = await page.evaluate(() => new Promise((done) => {
    const times = [];
    let last = performance.now();
    function tick(now) {
      times.push(now - last);
      last = now;
      if (times.length < 120) requestAnimationFrame(tick);
      else done({ intervals: times, work: Module._dogbed_frame_work_ms() });
    }
    requestAnimationFrame(tick);
  }));
  intervals.sort((a, b) => a - b);
  return `frame interval median ${intervals[60].toFixed(1)} ms, 95th percentile ${intervals[114].toFixed(1)} ms; ` +
         `the game's work per frame median ${work.toFixed(2)} ms`;
}

// Level 2, once the tutorial is over, left alone for 5 s: the page's counters of the frames the game presented
// and of its draw calls stay where they were (the wallpaper scrolls on, moved by the page). Then a dog picked
// up and carried a little is drawn as it goes, and put back.
async function stillLevel(page, device, hand) {
  const won = await page.evaluate(() => window.dogbedState());
  await tapButton(page, hand, 'ButtonNextLevel');
  await waitFor(page, 'level 2', (s) => s.level === won.level + 1 && s.buttonRects.UseHintTuTorial);
  await sleep(500);
  await tapButton(page, hand, 'UseHintTuTorial');
  const state = await waitFor(page, 'level 2 played', (s) => s.pieces && s.pieces.length > 0 && s.buttonRects.ButtonResetBlocks);
  await sleep(1500);  // the fade-in and the dogs' arrival
  const counters = () => page.evaluate(() => window.dogbedCounters());
  const before = await counters();
  await sleep(5000);
  const after = await counters();
  const frames = after.framesPresented - before.framesPresented, draws = after.drawCalls - before.drawCalls;
  console.log(`  level 2 left alone 5 s: ${frames} frames presented, ${draws} draw calls`);
  check(frames === 0 && draws === 0, `a level left alone drew ${frames} frames with ${draws} draw calls`);
  await shoot(page, device, 'level2-still');

  const scale = await canvasScale(page);
  const piece = state.pieces[0];
  const cell = piece.blockPositions[0];
  let finger = [piece.position[0] + 0.85 * cell[0], piece.position[1] + 0.85 * cell[1]];
  await hand.down(worldToPage(state.view, scale, finger));
  for (let i = 1; i <= 10; ++i) {
    finger = [finger[0], finger[1] + 0.2];
    await hand.move(worldToPage(state.view, scale, finger));
    await sleep(30);
  }
  const dragged = await counters();
  await hand.up();
  const moved = dragged.framesPresented - after.framesPresented, movedDraws = dragged.drawCalls - after.drawCalls;
  console.log(`  a dog dragged: ${moved} frames presented, ${movedDraws} draw calls`);
  check(moved > 0 && movedDraws > 0, 'a dragged dog was not drawn');
  await waitFor(page, 'the dog back in the tray', (s) => samePoint(s.pieces[0].position, s.pieces[0].blockOrigin));
}

const kStartPanel = (s) => s.buttonRects && s.buttonRects.ButtonStart;

async function play(browser, device, viewport, touch) {
  console.log(`== ${device} (${viewport.width} x ${viewport.height}, ${touch ? 'touch' : 'mouse'})`);
  step = 0;
  const errors = [];
  const lines = [];
  const { context, page } = await openPage(browser, viewport, (error) => errors.push(String(error)));
  page.on('console', (message) => {
    lines.push(`${message.type()}: ${message.text()}`);
    // A static server has no saves service: its 404 to the page's probe for one is the expected answer.
    const probe = (message.location()?.url ?? '').endsWith('/v1/health');
    if (message.type() === 'error' && !probe) errors.push(message.text());
  });
  const hand = pointer(page, touch);

  const began = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  // A first visit meets the simulated game services' sign-in prompt over the start screen.
  let state = await waitFor(page, 'the start screen', (s) => kStartPanel(s) || s.buttonRects.ButtonSignIn, 60);
  const loadSeconds = (Date.now() - began) / 1000;
  console.log(`  load to start screen: ${loadSeconds.toFixed(2)} s`);
  if (state.buttonRects.ButtonSignIn) {
    await sleep(500);
    await shoot(page, device, 'sign-in');
    await tapButton(page, hand, 'ButtonSignIn');
    await waitFor(page, 'the sign-in', (s) => s.services && s.services.signedIn && kStartPanel(s));
  }
  await sleep(700);  // the fade-in
  await shoot(page, device, 'start');
  const idle = await frameTimes(page);
  console.log(`  start screen (its wallpaper scrolls): ${idle}`);

  state = await page.evaluate(() => window.dogbedState());
  const scale = await canvasScale(page);
  check(Math.abs(state.view.width - viewport.width * (viewport.deviceScaleFactor ?? 1)) <= 1,
        `the game draws at the device's pixels (${state.view.width} for ${viewport.width} points)`);
  check(Math.abs(scale.x - (viewport.deviceScaleFactor ?? 1)) < 0.01, 'the canvas fills the window');

  // Turned (or resized), the page lays the game out again at the new size.
  const ratio = viewport.deviceScaleFactor ?? 1;
  const turned = { ...viewport, width: viewport.height, height: viewport.width };
  await page.setViewport(turned);
  await waitFor(page, 'the turned window',
                (s) => Math.abs(s.view.width - turned.width * ratio) <= 1 && Math.abs(s.view.height - turned.height * ratio) <= 1);
  await sleep(300);
  await shoot(page, device, 'turned');
  await page.setViewport(viewport);
  await waitFor(page, 'the window turned back', (s) => Math.abs(s.view.width - viewport.width * ratio) <= 1);
  await sleep(300);

  if (touch) {
    await tapButton(page, hand, 'ButtonStart');
  } else {
    // The keyboard reaches the page's game: Tab shows the focus on the start button, Return presses it.
    await page.keyboard.press('Tab');
    await waitFor(page, 'the focus on the start button', (s) => s.focus === 'ButtonStart');
    await shoot(page, device, 'focus');
    await page.keyboard.press('Enter');
  }
  await waitFor(page, 'the mode selection', (s) => s.buttonRects && s.buttonRects.ButtonModeSelect2);
  await sleep(300);
  await shoot(page, device, 'modes');
  await tapButton(page, hand, 'ButtonModeSelect2');
  await waitFor(page, 'the level selection', (s) => s.buttonRects && s.buttonRects.LevelButton0);
  await sleep(300);
  await shoot(page, device, 'levels');
  await tapButton(page, hand, 'LevelButton0');
  state = await waitFor(page, 'level 1', (s) => s.pieces && s.pieces.length > 0 && s.buttonRects.ButtonResetBlocks);
  await sleep(600);
  await shoot(page, device, 'level1');
  if (!touch) await keyboardDog(page, device);

  for (let i = 0; i < state.pieces.length; ++i) {
    await dragDog(page, hand, i);
    if (i !== 0) continue;
    await shoot(page, device, 'first-dog');
    // Turned mid-level and back: the level is laid out for each shape at once, the dog in the bed on its
    // cells and the others at their tray places, on the screen.
    await turnMidLevel(page, device, turned, ratio);
    await turnMidLevel(page, device, viewport, ratio);
  }
  state = await waitFor(page, 'the win panel', (s) => s.panels.includes('panelWin') && s.buttonRects.ButtonNextLevel, 15);
  check(state.levelData[2] >= 1, `level 1 is won (levelData ${JSON.stringify(state.levelData)})`);
  await sleep(500);
  await shoot(page, device, 'win');

  const busy = await frameTimes(page);
  console.log(`  win panel (its button pulses): ${busy}`);
  await stillLevel(page, device, hand);

  // Every save is in the browser's storage before the page goes.
  await page.evaluate(() => Module.dogbedStored());
  await page.reload({ waitUntil: 'load' });
  state = await waitFor(page, 'the start screen after the reload', kStartPanel, 60);
  check(state.levelData[2] >= 1, `the win is kept across the reload (levelData ${JSON.stringify(state.levelData)})`);
  // The simulated services keep their folder in the browser's storage too: the device still has the account.
  state = await waitFor(page, 'the kept sign-in', (s) => s.services && s.services.signedIn, 10);
  check(!state.buttonRects.ButtonSignIn, 'no sign-in prompt once the device has the account');
  await sleep(700);
  await shoot(page, device, 'reloaded');
  await tapButton(page, hand, 'ButtonStart');
  await waitFor(page, 'the mode selection', (s) => s.buttonRects && s.buttonRects.ButtonModeSelect2);
  await tapButton(page, hand, 'ButtonModeSelect2');
  await waitFor(page, 'the level selection', (s) => s.buttonRects && s.buttonRects.LevelButton1);
  await sleep(400);
  await shoot(page, device, 'levels-after-reload');

  // The browser's back gesture is the back button: from the level selection back to the sets.
  await page.evaluate(() => history.back());
  await waitFor(page, 'the mode selection after the back gesture',
                (s) => s.buttonRects.ButtonModeSelect2 && !s.buttonRects.LevelButton0);

  // The service worker keeps the site: with no network the game still opens.
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, 'the start screen with no network', kStartPanel, 60);
  await sleep(700);
  await shoot(page, device, 'offline');
  await page.setOfflineMode(false);

  writeFileSync(join(out, `${device}-console.log`), lines.join('\n') + '\n');
  // The game's own log lines come at the console's info level, not as warnings.
  check(lines.some((line) => line.startsWith('info: GridList')), 'the game logs at the info level');
  check(!lines.some((line) => line.startsWith('warn: GridList')), 'no game line comes as a warning');
  check(errors.length === 0, `the page reported errors: ${errors.join(' | ')}`);
  await context.close();
  return { loadSeconds };
}

let server;
let browser;
let url;
const profile = mkdtempSync(join(tmpdir(), 'dogbed-chromium-'));
try {
  check(statSync(join(site, 'index.html')).isFile(), `no site in ${site} (scripts/web.sh --build-only)`);
  server = await serveSite(site, types);
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium(chromium, profile, ['--autoplay-policy=user-gesture-required']);
  const phone = await play(browser, 'phone',
                           { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, true);
  const desktop = await play(browser, 'desktop', { width: 1280, height: 800, deviceScaleFactor: 1 }, false);
  console.log(`browser test passed (phone: start screen in ${phone.loadSeconds.toFixed(2)} s, ` +
              `desktop: ${desktop.loadSeconds.toFixed(2)} s)`);
} catch (error) {
  console.error(`browser test FAILED: ${error.message}`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close();
  if (server) server.close();
  rmSync(profile, { recursive: true, force: true });
}
