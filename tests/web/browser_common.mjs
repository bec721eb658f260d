// What the browser tests share: their command line, the site served, waiting on the game's state
// (window.dogbedState), taps on the game's buttons where the game says they lie, and Chromium and a page
// started for a test.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import process from 'node:process';
import puppeteer from 'puppeteer-core';

// --name value pairs of the command line, as an object.
export function parseArgs(argv = process.argv.slice(2)) {
  return Object.fromEntries(argv.reduce((pairs, arg, i, all) => {
    if (arg.startsWith('--')) pairs.push([arg.slice(2), all[i + 1]]);
    return pairs;
  }, []));
}

// The site in the folder `site` on a port of the loopback address, each file with its type from `types` by
// its extension; only files inside the folder are served.
export function serveSite(site, types) {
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

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export function check(condition, what) {
  if (!condition) throw new Error(what);
}

// Waits until the game's state passes the test; gives the state.
export async function waitFor(page, what, test, seconds = 20) {
  const until = Date.now() + seconds * 1000;
  let state = null;
  while (Date.now() < until) {
    state = await page.evaluate(() => (window.dogbedState ? window.dogbedState() : null));
    if (state && test(state)) return state;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(state)?.slice(0, 600)}`);
}

// The canvas's own pixels per CSS pixel, and its top-left in the page.
export async function canvasScale(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { x: canvas.width / box.width, y: canvas.height / box.height, left: box.left, top: box.top };
  });
}

// A finger (touch) or the mouse, with the same three moves.
export function pointer(page, touch) {
  if (touch) {
    return {
      down: (p) => page.touchscreen.touchStart(p.x, p.y),
      move: (p) => page.touchscreen.touchMove(p.x, p.y),
      up: () => page.touchscreen.touchEnd(),
    };
  }
  return {
    down: async (p) => { await page.mouse.move(p.x, p.y); await page.mouse.down(); },
    move: (p) => page.mouse.move(p.x, p.y),
    up: () => page.mouse.up(),
  };
}

// Taps the middle of a button once the game says a tap can reach it (within `seconds`).
export async function tapButton(page, hand, name, seconds = 20) {
  const state = await waitFor(page, `button ${name}`, (s) => s.buttonRects && s.buttonRects[name], seconds);
  const [left, top, width, height] = state.buttonRects[name];
  const scale = await canvasScale(page);
  const at = { x: scale.left + (left + width / 2) / scale.x, y: scale.top + (top + height / 2) / scale.y };
  await hand.down(at);
  await sleep(60);
  await hand.up();
}

// Debian's Chromium, headless, with its profile in `profile`. Its sandbox refuses to start as root; anyone
// else keeps it.
export function launchChromium(chromium, profile, extraArgs = []) {
  const asRoot = process.getuid && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: [...(asRoot ? ['--no-sandbox'] : []), ...extraArgs],
  });
}

// A page of its own (its own storage) at this viewport; the page's errors go to onError.
export async function openPage(browser, viewport, onError) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', onError);
  await page.setViewport(viewport);
  return { context, page };
}
