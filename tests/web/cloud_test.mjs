// The browser build served by the saves service (dogbed-cloud --site): the page finds the service on its own
// origin and the game keeps its saves there. On one phone "Sign in" on the sign-in panel makes an account and
// the options panel shows its transfer code and QR code; a second phone opened with the sign-in link
// (URL/#code=...) signs in to the same account, and the code leaves its address bar. Screenshots go to the
// output folder.
//
//   node tests/web/cloud_test.mjs --cloud build/debug/apps/dogbed-cloud [--site build/web] [--out DIR]
//                                 [--chromium /usr/bin/chromium]
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import process from 'node:process';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, arg, i, all) => {
  if (arg.startsWith('--')) pairs.push([arg.slice(2), all[i + 1]]);
  return pairs;
}, []));
const site = resolve(args.site ?? 'build/web');
const out = resolve(args.out ?? 'build/web-test/shots');
const chromium = args.chromium ?? '/usr/bin/chromium';
const program = resolve(args.cloud ?? 'build/debug/apps/dogbed-cloud');
mkdirSync(out, { recursive: true });

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
function check(condition, what) {
  if (!condition) throw new Error(what);
}

// The service on a free loopback port (its first line names it), its database in a temporary folder.
function startService(folder) {
  const child = spawn(program, ['--listen', '127.0.0.1:0', '--database', join(folder, 'cloud.sqlite'), '--site', site],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((done, fail) => {
    let said = '';
    const listen = (chunk) => {
      said += chunk;
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+)\//.exec(said);
      if (m) done({ child, url: m[1] });
    };
    child.stdout.on('data', listen);
    child.stderr.on('data', listen);
    child.on('exit', (code) => fail(new Error(`dogbed-cloud ended (${code}): ${said}`)));
    setTimeout(() => fail(new Error(`dogbed-cloud did not start: ${said}`)), 20000);
  });
}

async function waitFor(page, what, test, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  let state = null;
  while (Date.now() < until) {
    state = await page.evaluate(() => (window.dogbedState ? window.dogbedState() : null));
    if (state && test(state)) return state;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(state)?.slice(0, 600)}`);
}

async function tapButton(page, name) {
  const state = await waitFor(page, `button ${name}`, (s) => s.buttonRects && s.buttonRects[name]);
  const [left, top, width, height] = state.buttonRects[name];
  const scale = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { x: canvas.width / box.width, y: canvas.height / box.height, left: box.left, top: box.top };
  });
  await page.mouse.click(scale.left + (left + width / 2) / scale.x, scale.top + (top + height / 2) / scale.y);
}

async function phone(browser, address) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  page.on('pageerror', (error) => console.error(`  page error: ${error.message}`));
  await page.goto(address);
  return { context, page };
}

let service;
let browser;
const folder = mkdtempSync(join(tmpdir(), 'dogbed-cloud-web-'));
try {
  service = await startService(folder);
  const url = service.url;
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: join(folder, 'profile'),
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });

  const first = await phone(browser, `${url}/`);
  let state = await waitFor(first.page, 'the cloud client', (s) => s.cloud && s.cloud.url === url);
  check(!state.cloud.signedIn, 'signed in before the player said so');
  await tapButton(first.page, 'ButtonSignIn');
  state = await waitFor(first.page, 'the new account', (s) => s.cloud.signedIn && s.cloud.transferCode);
  const code = state.cloud.transferCode;
  check(/^[A-Z0-9]{4}(-[A-Z0-9]{4}){3}$/.test(code), `not a transfer code: ${code}`);
  for (const button of ['ButtonStart', 'ButtonModeSelect2', 'LevelButton0', 'ButtonOpenOptions']) {
    await tapButton(first.page, button);
    await sleep(700);
  }
  state = await waitFor(first.page, 'the transfer code on the options panel',
                        (s) => JSON.stringify(s).includes(`Transfer code ${code}`));
  await first.page.screenshot({ path: join(out, 'cloud-01-options.png') });

  const second = await phone(browser, `${url}/#code=${code}`);
  state = await waitFor(second.page, 'the second phone signed in',
                        (s) => s.cloud && s.cloud.signedIn && s.cloud.transferCode === code);
  check(await second.page.evaluate(() => location.hash === ''), 'the code stayed in the address bar');
  await second.page.screenshot({ path: join(out, 'cloud-02-second-phone.png') });
  console.log(`cloud browser test passed (account ${code.slice(0, 4)}-...)`);
} catch (error) {
  console.error(`cloud browser test FAILED: ${error.message}`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close();
  if (service) service.child.kill('SIGKILL');
  rmSync(folder, { recursive: true, force: true });
}
