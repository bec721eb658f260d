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
import { check, launchChromium, openPage, parseArgs, pointer, sleep, tapButton, waitFor } from './browser_common.mjs';

const args = parseArgs();
const site = resolve(args.site ?? 'build/web');
const out = resolve(args.out ?? 'build/web-test/shots');
const chromium = args.chromium ?? '/usr/bin/chromium';
const program = resolve(args.cloud ?? 'build/debug/apps/dogbed-cloud');
mkdirSync(out, { recursive: true });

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

// Each wait of this test (the service's answers included) is given 30 s.
const kSeconds = 30;
const waitLong = (page, what, test) => waitFor(page, what, test, kSeconds);
const tap = (page, name) => tapButton(page, pointer(page, false), name, kSeconds);

async function phone(browser, address) {
  const opened = await openPage(browser, { width: 540, height: 960, deviceScaleFactor: 1 },
                                (error) => console.error(`  page error: ${error.message}`));
  await opened.page.goto(address);
  return opened;
}

let service;
let browser;
const folder = mkdtempSync(join(tmpdir(), 'dogbed-cloud-web-'));
try {
  service = await startService(folder);
  const url = service.url;
  browser = await launchChromium(chromium, join(folder, 'profile'));

  const first = await phone(browser, `${url}/`);
  let state = await waitLong(first.page, 'the cloud client', (s) => s.cloud && s.cloud.url === url);
  check(!state.cloud.signedIn, 'signed in before the player said so');
  await tap(first.page, 'ButtonSignIn');
  state = await waitLong(first.page, 'the new account', (s) => s.cloud.signedIn && s.cloud.transferCode);
  const code = state.cloud.transferCode;
  check(/^[A-Z0-9]{4}(-[A-Z0-9]{4}){3}$/.test(code), `not a transfer code: ${code}`);
  for (const button of ['ButtonStart', 'ButtonModeSelect2', 'LevelButton0', 'ButtonOpenOptions']) {
    await tap(first.page, button);
    await sleep(700);
  }
  state = await waitLong(first.page, 'the transfer code on the options panel',
                         (s) => JSON.stringify(s).includes(`Transfer code ${code}`));
  await first.page.screenshot({ path: join(out, 'cloud-01-options.png') });

  const second = await phone(browser, `${url}/#code=${code}`);
  state = await waitLong(second.page, 'the second phone signed in',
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
