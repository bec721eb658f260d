// A first visit to the site over a slow link: the site served from the loopback address by a server of its
// own that holds every response back by the link's latency and sends the bytes of all responses together at
// the link's rate, as a phone's network would; each file's compressed copy (NAME.br, NAME.gz) when the
// browser takes it, as a static server that serves those does. Debian's Chromium, headless, with a fresh
// profile each run (nothing cached, no service worker yet), opens the page and waits for the start screen.
//
//   node tests/web/first_visit.mjs [--site build/web] [--rate 9] [--latency 60] [--runs 3]
//                                  [--chromium /usr/bin/chromium]
//
// --rate in Mbit/s, --latency in ms. Prints each run's time from opening the page to the start screen, the
// median, the bytes the server sent and how often each file was asked for.
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve } from 'node:path';
import process from 'node:process';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, arg, i, all) => {
  if (arg.startsWith('--')) pairs.push([arg.slice(2), all[i + 1]]);
  return pairs;
}, []));
const site = resolve(args.site ?? 'build/web');
const bytesPerMs = Number(args.rate ?? 9) * 1e6 / 8 / 1000;
const latencyMs = Number(args.latency ?? 60);
const runs = Number(args.runs ?? 3);
const chromium = args.chromium ?? '/usr/bin/chromium';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The link: one queue of bytes for every response at once.
let linkFreeAt = 0;
async function sendOverLink(response, body) {
  const chunk = 16 * 1024;
  for (let at = 0; at < body.length; at += chunk) {
    const part = body.subarray(at, Math.min(body.length, at + chunk));
    linkFreeAt = Math.max(linkFreeAt, performance.now()) + part.length / bytesPerMs;
    const wait = linkFreeAt - performance.now();
    if (wait > 0) await sleep(wait);
    response.write(part);
  }
  response.end();
}

let sent = 0;
const asked = new Map();
const encodings = new Map();
function serve() {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(site, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(site) || !existsSync(file)) {
      await sleep(latencyMs);
      response.writeHead(404).end();
      return;
    }
    asked.set(path, (asked.get(path) ?? 0) + 1);
    const accepts = String(request.headers['accept-encoding'] ?? '');
    let encoding = null;
    if (/\bbr\b/.test(accepts) && existsSync(file + '.br')) encoding = 'br';
    else if (/\bgzip\b/.test(accepts) && existsSync(file + '.gz')) encoding = 'gzip';
    const body = readFileSync(encoding === 'br' ? file + '.br' : encoding === 'gzip' ? file + '.gz' : file);
    encodings.set(encoding ?? 'none', (encodings.get(encoding ?? 'none') ?? 0) + 1);
    sent += body.length;
    const headers = {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Content-Length': body.length,
      'Last-Modified': statSync(file).mtime.toUTCString(),
      Vary: 'Accept-Encoding',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    await sleep(latencyMs);  // the request's way there and the first bytes' way back
    response.writeHead(200, headers);
    await sendOverLink(response, body);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/`;
const times = [];
try {
  for (let run = 0; run < runs; ++run) {
    sent = 0;
    asked.clear();
    encodings.clear();
    const browser = await puppeteer.launch({
      executablePath: chromium,
      headless: 'new',
      args: ['--no-sandbox', '--no-first-run', '--disable-gpu-shader-disk-cache'],
    });
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const start = performance.now();
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => document.getElementById('cover').hidden &&
                                       window.dogbedState && window.dogbedState(), { timeout: 60000, polling: 20 });
      const seconds = (performance.now() - start) / 1000;
      times.push(seconds);
      const files = [...asked].map(([path, n]) => `${path} x${n}`).join(', ');
      const coded = [...encodings].map(([name, n]) => `${name} ${n}`).join(', ');
      console.log(`run ${run + 1}: ${seconds.toFixed(2)} s to the start screen; ${(sent / 1e6).toFixed(3)} MB sent ` +
                  `(${coded}); ${files}`);
    } finally {
      await browser.close();
    }
    await sleep(200);
  }
} finally {
  server.close();
}
times.sort((a, b) => a - b);
console.log(`first visit over ${args.rate ?? 9} Mbit/s, ${latencyMs} ms: median ${times[times.length >> 1].toFixed(2)} s ` +
            `(${times.map((t) => t.toFixed(2)).join(' ')})`);
