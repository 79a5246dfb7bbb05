// Plays the browser build as a player would, in headless Chromium over the DevTools protocol:
// node --experimental-websocket drive.mjs WEB_DIR OUT_DIR
//
// Serves WEB_DIR on 127.0.0.1, loads the game, taps through the splash, the menu, the garage and
// level 1, holds the throttle with one finger while a second comes and goes, rides to the end of
// the level, reloads and checks the store, then writes a setting and closes the page at once and
// checks that the write is there in a new page. Screenshots and a figures file go to OUT_DIR.
// What the game shows of itself comes from the page's hook (Module.tiltline: "state" is the
// desktop's --dump JSON, "buttons" where its buttons are).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [webArg, outDir] = process.argv.slice(2);
if (!webArg || !outDir) {
  console.error('usage: drive.mjs WEB_DIR OUT_DIR');
  process.exit(2);
}
const webDir = path.resolve(webArg);
fs.mkdirSync(outDir, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const say = (text) => console.log('web-test: ' + text);
let failures = 0;
const check = (ok, what) => {
  say((ok ? 'ok     ' : 'FAILED ') + what);
  if (!ok) failures++;
  return ok;
};

// --- the files, on 127.0.0.1 ------------------------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(webDir, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    return res.end();
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const pageUrl = `http://127.0.0.1:${server.address().port}/tiltline.html`;

// --- the browser --------------------------------------------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tiltline-web-test-'));
const browser = spawn(process.env.CHROMIUM || 'chromium', [
  '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1', `--user-data-dir=${profile}`,
  '--no-first-run', '--no-default-browser-check', '--disable-extensions', '--window-size=1280,720',
  'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
const finish = (code) => {
  server.close();
  browser.on('exit', () => {
    fs.rmSync(profile, { recursive: true, force: true });
    process.exit(code);
  });
  browser.kill();
};
process.on('uncaughtException', (e) => {
  say('FAILED ' + (e && e.message ? e.message : e));
  if (typeof consoleLines !== 'undefined') {
    say('the page said, last:');
    consoleLines.slice(-20).forEach((l) => console.log('  page: ' + l));
    fs.writeFileSync(path.join(outDir, 'console.txt'), consoleLines.join('\n') + '\n');
  }
  finish(1);
});
const wsUrl = await new Promise((resolve, reject) => {
  let text = '';
  const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + text)), 30000);
  browser.stderr.on('data', (d) => {
    text += d;
    const m = text.match(/DevTools listening on (ws:\S+)/);
    if (m) { clearTimeout(timer); resolve(m[1]); }
  });
  browser.on('exit', (c) => reject(new Error(`chromium ended (${c}):\n` + text)));
});

// --- the DevTools protocol ------------------------------------------------------------------------
const ws = new WebSocket(wsUrl);
await new Promise((r, j) => { ws.onopen = r; ws.onerror = () => j(new Error('no DevTools connection')); });
let nextId = 1;
const pending = new Map();
const listeners = [];
ws.onmessage = (m) => {
  const msg = JSON.parse(m.data);
  if (msg.id && pending.has(msg.id)) {
    const { resolve, reject, method } = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(method + ': ' + msg.error.message));
    else resolve(msg.result);
  } else if (msg.method) {
    listeners.forEach((l) => l(msg));
  }
};
const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
  const id = nextId++;
  pending.set(id, { resolve, reject, method });
  ws.send(JSON.stringify({ id, method, params, sessionId }));
});

const consoleLines = [];
listeners.push((msg) => {
  if (msg.method === 'Runtime.consoleAPICalled') {
    const line = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    consoleLines.push(line);
    if (msg.params.type === 'error' || msg.params.type === 'warning') console.log('  page: ' + line);
  }
  if (msg.method === 'Runtime.exceptionThrown') {
    const d = msg.params.exceptionDetails;
    check(false, 'the page threw: ' + (d.exception ? d.exception.description : d.text));
  }
});

// A tab with the game's page, 1280x720 CSS pixels, touch on.
async function openPage() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const s = (method, params) => send(method, params, sessionId);
  await s('Page.enable');
  await s('Runtime.enable');
  await s('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
  await s('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const page = { targetId, s };
  page.eval = async (expression) => {
    const r = await s('Runtime.evaluate', { expression, returnByValue: true });
    if (r.exceptionDetails) throw new Error(expression + ': ' + r.exceptionDetails.text);
    return r.result.value;
  };
  page.load = async () => {
    await s('Page.navigate', { url: pageUrl });
    try {
      await waitFor(page, () => page.eval('typeof Module !== "undefined" && Module.firstFrameAt'), 'the first frame', 60000);
    } catch (e) {
      say('the page shows: ' + await page.eval('document.body.innerText').catch(() => '(nothing)'));
      throw e;
    }
    return page.eval('Module.firstFrameAt');
  };
  page.state = () => page.eval('JSON.stringify(Module.tiltline("state"))').then(JSON.parse);
  page.buttons = () => page.eval('JSON.stringify(Module.tiltline("buttons"))').then(JSON.parse);
  page.dpr = () => page.eval('window.devicePixelRatio');
  page.shot = async (name) => {
    const { data } = await s('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path.join(outDir, name + '.png'), Buffer.from(data, 'base64'));
  };
  // Fingers down now, {id: [x, y]} in CSS pixels. A start or a move sends every finger down; an
  // end sends only the fingers lifted (Chromium then keeps the others down).
  page.fingers = {};
  page.touch = async (type, changed) => {
    Object.assign(page.fingers, changed);
    if (type === 'touchEnd') Object.keys(changed).forEach((id) => delete page.fingers[id]);
    const touchPoints = Object.entries(page.fingers).map(([id, [x, y]]) => ({ x, y, id: Number(id), radiusX: 4, radiusY: 4 }));
    if (type !== 'touchEnd') return s('Input.dispatchTouchEvent', { type, touchPoints });
    const lifted = Object.entries(changed).map(([id, [x, y]]) => ({ x, y, id: Number(id), radiusX: 4, radiusY: 4 }));
    await s('Input.dispatchTouchEvent', { type, touchPoints: lifted });
  };
  return page;
}

async function waitFor(page, probe, what, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    let value;
    try { value = await probe(); } catch (e) { value = undefined; }
    if (value) return value;
    if (Date.now() > until) throw new Error('waited ' + timeout / 1000 + ' s for ' + what);
    await sleep(100);
  }
}

// Where a button is, by handler (and argument) or by control: its centre in CSS pixels.
async function findButton(page, want) {
  const buttons = await page.buttons();
  const b = buttons.filter((b) => (want.control ? b.control === want.control
                                                : b.handler === want.handler && (want.arg === undefined || b.arg === want.arg))).pop();
  if (!b) return null;
  const dpr = await page.dpr();
  return [(b.rect[0] + b.rect[2] / 2) / dpr, (b.rect[1] + b.rect[3] / 2) / dpr];
}
async function waitButton(page, want, timeout) {
  return waitFor(page, () => findButton(page, want), 'a button ' + JSON.stringify(want), timeout);
}
async function tap(page, at, id = 1) {
  await page.touch('touchStart', { [id]: at });
  await sleep(120);
  await page.touch('touchEnd', { [id]: at });
}
async function tapButton(page, want) {
  await tap(page, await waitButton(page, want));
  await sleep(300);
}

// --- the run --------------------------------------------------------------------------------------
const figures = {};
const page = await openPage();
figures.firstFrameMs = Math.round(await page.load());
// A figure, not a check: a busy machine can take longer than the 3 s aimed for (build/web-test/figures.json).
console.log(`first frame drawn ${figures.firstFrameMs} ms after the page started loading (aim: under 3000)`);
await sleep(1200);
let state = await page.state();
check(state.scene === 'Splash', 'the splash shows (scene ' + state.scene + ')');
await page.shot('splash');

await tap(page, [640, 360]);
await waitFor(page, async () => (await page.state()).scene === 'MainMenu', 'the main menu', 30000);
await sleep(1500);
await page.shot('menu');
check(true, 'the main menu shows after the splash');

await tapButton(page, { handler: 'play' });
await waitButton(page, { handler: 'selectBike' });
await sleep(1200);
await page.shot('garage');
check(true, 'play opens the garage');
await tapButton(page, { handler: 'selectBike' });
await tapButton(page, { handler: 'selectLevel', arg: 1 });
const throttle = await waitButton(page, { control: 'throttle' }, 30000);
state = await page.state();
check(state.scene === 'GamePlay' && state.bike, 'level 1 starts (scene ' + state.scene + ')');
await sleep(500);

// One finger holds the throttle; a second comes down on another button and goes again.
await page.touch('touchStart', { 1: throttle });
await sleep(1500);
// The brake for the second finger: a tilt held too long would flip the bike.
const brake = await waitButton(page, { control: 'brake' });
const before = (await page.state()).bike.position[0];
await page.touch('touchStart', { 2: brake });
await sleep(300);
await page.touch('touchEnd', { 2: brake });
await sleep(1500);
state = await page.state();
await page.shot('level');
check(state.bike.position[0] > before + 3 && state.bike.velocity[0] > 2,
      `the held throttle drives on while a second finger comes and goes (x ${before.toFixed(1)} -> ${state.bike.position[0].toFixed(1)}, ` +
      `speed ${state.bike.velocity[0].toFixed(1)} m/s)`);
await waitFor(page, async () => (await page.state()).panels.includes('LevelCompletePanel'), 'the end of level 1', 150000);
await page.touch('touchEnd', { 1: throttle });
state = await page.state();
figures.coins = state.settings.coin_collect;
check(state.settings.coin_collect > 0, `level 1 finished with ${state.settings.coin_collect} coins in the store`);
await page.shot('complete');
const stored = state.settings;

// The store after a reload.
await page.s('Page.reload', { ignoreCache: true });
await waitFor(page, () => page.eval('typeof Module !== "undefined" && Module.firstFrameAt'), 'the reloaded page', 60000);
state = await waitFor(page, async () => { const s = await page.state(); return s.scene === 'MainMenu' && s; }, 'the menu after the reload', 30000);
check(JSON.stringify(state.settings) === JSON.stringify(stored),
      `after a reload the store holds what it held (coins ${state.settings.coin_collect}, bike ${state.settings.CurrentPlayer}, ` +
      `level ${state.settings.levelNumber})`);

// A write, then the page closed at once.
await sleep(800);
await tapButton(page, { handler: 'openSetting' });
const soundOff = await waitButton(page, { handler: 'soundOff' });
check((await page.state()).settings.Sound === 1, 'sound is on before the write');
await page.touch('touchStart', { 1: soundOff });
await sleep(100);
await page.touch('touchEnd', { 1: soundOff });
await waitFor(page, async () => (await page.state()).settings.Sound === 0, 'the sound switched off');
await send('Target.closeTarget', { targetId: page.targetId });
const again = await openPage();
await again.load();
state = await waitFor(again, async () => { const s = await again.state(); return s.scene === 'MainMenu' && s; }, 'the menu in a new page', 30000);
check(state.settings.Sound === 0 && state.settings.coin_collect === stored.coin_collect,
      `a write followed at once by closing the page is kept (Sound ${state.settings.Sound})`);
figures.firstFrameMsAgain = Math.round(await again.eval('Module.firstFrameAt'));

fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
fs.writeFileSync(path.join(outDir, 'console.txt'), consoleLines.join('\n') + '\n');
say(failures ? `${failures} check(s) failed` : 'all checks passed');
finish(failures ? 1 : 0);
