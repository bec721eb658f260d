// The game's work per frame in the browser for two builds of the site, alternated in one headless Chromium so
// both meet the same machine load: each round opens each site in a fresh profile, then reads the game's own
// median over 120 frames on the start screen (twice), on level 1 of Easy left alone, and while the mouse
// drags across the tray and the board. Prints the median of the rounds for each site and the readings.
//
//   node tests/web/frame_ab.mjs --a SITE --b SITE [--rounds 5] [--phone 1] [--chromium /usr/bin/chromium]
//
// --phone 1 takes the phone's page (390 x 844 points at 3 pixels a point) instead of the desktop's 1280 x 800.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import process from 'node:process';
import { launchChromium, parseArgs, pointer, serveSite, sleep, tapButton, waitFor } from './browser_common.mjs';

const args = parseArgs();
if (!args.a || !args.b) {
  console.error('usage: frame_ab.mjs --a SITE --b SITE [--rounds N] [--phone 1]');
  process.exit(2);
}
const sites = [resolve(args.a), resolve(args.b)];
const rounds = Number(args.rounds ?? 5);
const phone = args.phone === '1';
const viewport = phone ? { width: 390, height: 844, deviceScaleFactor: 3 } : { width: 1280, height: 800 };
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// The game's median work over the next 130 animation frames (it keeps the last 120).
const frameWork = (page) => page.evaluate(() => new Promise((done) => {
  let frames = 0;
  const tick = () => (++frames < 130 ? requestAnimationFrame(tick) : done(Module._dogbed_frame_work_ms()));
  requestAnimationFrame(tick);
}));

const click = (page, name) => tapButton(page, pointer(page, false), name, 30);

async function measure(browser, port, into) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const began = Date.now();
  await page.goto(`http://127.0.0.1:${port}/`);
  const state = await waitFor(page, 'the start screen',
                              (s) => s.buttonRects && (s.buttonRects.ButtonStart || s.buttonRects.ButtonSignIn), 60);
  into.load.push((Date.now() - began) / 1000);
  if (state.buttonRects.ButtonSignIn) {
    await sleep(300);
    await click(page, 'ButtonSignIn');
    await waitFor(page, 'the sign-in', (s) => s.services && s.services.signedIn && s.buttonRects.ButtonStart, 30);
  }
  await sleep(800);  // the fade-in
  into.start.push(await frameWork(page), await frameWork(page));
  await click(page, 'ButtonStart');
  await sleep(400);
  await click(page, 'ButtonModeSelect2');
  await sleep(400);
  await click(page, 'LevelButton0');
  await waitFor(page, 'level 1', (s) => s.pieces && s.pieces.length > 0, 30);
  await sleep(1200);
  into.level.push(await frameWork(page));
  const from = { x: viewport.width / 2, y: viewport.height - 100 };
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  const dragged = frameWork(page);
  for (let k = 0; k < 60; k++) {
    await page.mouse.move(from.x + viewport.width * 0.2 * Math.sin(k / 5), from.y - 300 - 100 * Math.cos(k / 7));
    await sleep(30);
  }
  into.drag.push(await dragged);
  await page.mouse.up();
  await context.close();
}

const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
const profile = mkdtempSync(join(tmpdir(), 'dogbed-frame-ab-'));
const servers = await Promise.all(sites.map((site) => serveSite(site, types)));
const browser = await launchChromium(args.chromium ?? '/usr/bin/chromium', profile);
try {
  const results = sites.map(() => ({ load: [], start: [], level: [], drag: [] }));
  for (let round = 0; round < rounds; round++) {
    for (let i = 0; i < sites.length; i++) await measure(browser, servers[i].address().port, results[i]);
  }
  console.log(`${phone ? 'phone 1170 x 2532' : 'desktop 1280 x 800'}, ${rounds} rounds (the game's work per frame, medians)`);
  sites.forEach((site, i) => {
    const r = results[i];
    console.log(`${site}: start screen ${median(r.start).toFixed(1)} ms, level ${median(r.level).toFixed(1)} ms, ` +
                `dragged ${median(r.drag).toFixed(1)} ms, load ${median(r.load).toFixed(2)} s`);
    console.log(`  readings ${JSON.stringify(r, (key, value) => (typeof value === 'number' ? +value.toFixed(2) : value))}`);
  });
} finally {
  await browser.close();
  servers.forEach((server) => server.close());
  rmSync(profile, { recursive: true, force: true });
}
