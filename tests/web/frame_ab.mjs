// The game's work per frame in the browser for two builds of the site, alternated in one headless Chromium so
// both meet the same machine load: each round opens each site in a fresh profile, then reads the game's own
// median over 120 frames on the start screen (twice), on level 1 of Easy left alone, and while the mouse
// drags across the tray and the board. Prints the median of the rounds for each site and the readings.
//
//   node tests/web/frame_ab.mjs --a SITE --b SITE [--rounds 5] [--phone 1] [--chromium /usr/bin/chromium]
//
// --phone 1 takes the phone's page (390 x 844 points at 3 pixels a point) instead of the desktop's 1280 x 800.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import process from 'node:process';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, arg, i, all) => {
  if (arg.startsWith('--')) pairs.push([arg.slice(2), all[i + 1]]);
  return pairs;
}, []));
if (!args.a || !args.b) {
  console.error('usage: frame_ab.mjs --a SITE --b SITE [--rounds N] [--phone 1]');
  process.exit(2);
}
const sites = [resolve(args.a), resolve(args.b)];
const rounds = Number(args.rounds ?? 5);
const phone = args.phone === '1';
const viewport = phone ? { width: 390, height: 844, deviceScaleFactor: 3 } : { width: 1280, height: 800 };
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// One site on a port of the loopback address; only files inside its folder are served.
function serve(site) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(site, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(site)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                                'Content-Length': body.length });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
async function waitFor(page, what, test, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const state = await page.evaluate(() => (window.dogbedState ? window.dogbedState() : null));
    if (state && test(state)) return state;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function click(page, name) {
  const state = await waitFor(page, `button ${name}`, (s) => s.buttonRects && s.buttonRects[name]);
  const [left, top, width, height] = state.buttonRects[name];
  const at = await page.evaluate(([x, y]) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + x * box.width / canvas.width, y: box.top + y * box.height / canvas.height };
  }, [left + width / 2, top + height / 2]);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await sleep(60);
  await page.mouse.up();
}

// The game's median work over the next 130 animation frames (it keeps the last 120).
const frameWork = (page) => page.evaluate(() => new Promise((done) => {
  let frames = 0;
  const tick = () => (++frames < 130 ? requestAnimationFrame(tick) : done(Module._dogbed_frame_work_ms()));
  requestAnimationFrame(tick);
}));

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
    await waitFor(page, 'the sign-in', (s) => s.services && s.services.signedIn && s.buttonRects.ButtonStart);
  }
  await sleep(800);  // the fade-in
  into.start.push(await frameWork(page), await frameWork(page));
  await click(page, 'ButtonStart');
  await sleep(400);
  await click(page, 'ButtonModeSelect2');
  await sleep(400);
  await click(page, 'LevelButton0');
  await waitFor(page, 'level 1', (s) => s.pieces && s.pieces.length > 0);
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
const servers = await Promise.all(sites.map(serve));
const browser = await puppeteer.launch({
  executablePath: args.chromium ?? '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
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
