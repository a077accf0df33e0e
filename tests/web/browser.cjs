// The web build in headless Chromium at a phone's size with touch: the first frame comes and
// shows the game, a touch and hold steers, the progress lives through a reload.
//   node browser.cjs URL BUILD_WEB_DIR
'use strict';
const puppeteer = require('puppeteer-core');
const fs = require('fs');
const os = require('os');
const path = require('path');

const url = process.argv[2];
const outDir = process.argv[3] || '.';
const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
  return ok;
}

async function waitFor(page, fn, arg, seconds) {
  try {
    await page.waitForFunction(fn, { timeout: seconds * 1000, polling: 100 }, arg);
    return true;
  } catch (e) {
    return false;
  }
}

const state = (page) =>
  page.evaluate(() => JSON.parse(Module.UTF8ToString(Module.ccall('pelkira_state', 'number', [], []))));
const control = (page, name) =>
  page.evaluate((n) => Module.UTF8ToString(Module.ccall('pelkira_control', 'number', ['string'], [n])), name);

// The page's picture as the player sees it: how much of it is black and how many colours it has.
async function lookAt(page, file) {
  const png = await page.screenshot({ path: file });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let black = 0; const colours = new Set();
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] + d[i + 1] + d[i + 2] < 24) black++;
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
    }
    return { width: c.width, height: c.height, black: black / (d.length / 4), colours: colours.size };
  }, Buffer.from(png).toString('base64'));
}

// Presses at a fraction of the page through the DevTools touch input, as a finger would.
async function touch(page, type, fx, fy) {
  const points = type === 'touchEnd' ? [] :
    [{ x: fx * phone.width, y: fy * phone.height, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await page._client().send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

async function tapControl(page, name, seconds) {
  let where = '';
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until && !(where = await control(page, name))) await new Promise((r) => setTimeout(r, 100));
  if (!where) return false;
  const [fx, fy] = where.split(' ').map(Number);
  await touch(page, 'touchStart', fx, fy);
  await new Promise((r) => setTimeout(r, 80));
  await touch(page, 'touchEnd');
  return true;
}

async function loadGame(page, visit) {
  const logs = [];
  page.removeAllListeners('console');
  page.on('console', (m) => logs.push(m.text()));
  page.removeAllListeners('pageerror');
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  const running = await waitFor(page, () => document.body.dataset.pelkira === 'running', null, 30);
  check(running, `${visit}: the first frame is drawn (${Date.now() - started} ms after the page was asked for)`);
  if (!running) { console.log(logs.join('\n')); return null; }
  const ms = await page.evaluate(() => window.pelkiraFirstFrameMs);
  console.log(`     first frame ${Math.round(ms)} ms after the page started`);
  return { logs, firstFrameMs: ms };
}

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pelkira-web-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-gpu-sandbox', '--disable-dev-shm-usage'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);

    // First visit: a new game.
    const first = await loadGame(page, 'first visit');
    if (!first) throw new Error('the game did not start');
    await new Promise((r) => setTimeout(r, 1500));
    let s = await state(page);
    const shot = await lookAt(page, path.join(outDir, 'browser-first.png'));
    check(shot.width === phone.width * phone.deviceScaleFactor, `the picture is the phone's size (${shot.width}x${shot.height})`);
    check(shot.black < 0.5 && shot.colours > 12,
          `the screenshot shows the game (${Math.round(shot.black * 100)} % black, ${shot.colours} colours)`);
    check(s.screen !== 'None', `a screen of the game is shown (${s.screen})`);
    check(s.log.errors === 0, `no errors logged (${s.log.errors})`);
    check(!first.logs.some((l) => /autoResumeAudioContext|AudioContext was not allowed|error/i.test(l)),
          'the console stays quiet about sound before the first touch');

    // Sound waits for the first touch, then runs.
    const audioBefore = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    console.log(`     sound before the first touch: ${audioBefore}`);

    // Into a run and steer it: touch and hold below the seedling, then move the finger.
    const saved0 = await page.evaluate(() => Module.pelkiraSaved);
    const reached = [];
    for (const name of ['LevelSelectButton', 'PlantButton']) {
      if (await tapControl(page, name, 20)) reached.push(name);
      await new Promise((r) => setTimeout(r, 600));
    }
    check(reached.length === 2, `a level is chosen and planted by touch (${reached.join(', ') || 'nothing tapped'})`);
    const audioAfter = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    check(audioAfter === 'running', `sound runs after the first touch (${audioAfter})`);
    const steering = await waitFor(page, () => {
      const st = JSON.parse(Module.UTF8ToString(Module.ccall('pelkira_state', 'number', [], [])));
      return st.screen === 'Run' || st.player.currentState === 'ROOT';
    }, null, 20);
    check(steering, 'the run starts: a root is steered');
    if (steering) {
      const before = (await state(page)).run.lengthTotal || 0;
      await touch(page, 'touchStart', 0.5, 0.8);
      for (let i = 0; i < 20; ++i) {
        await touch(page, 'touchMove', 0.5 + 0.01 * i, 0.8 + 0.005 * i);
        await new Promise((r) => setTimeout(r, 50));
      }
      await new Promise((r) => setTimeout(r, 1000));
      await touch(page, 'touchEnd');
      const after = (await state(page)).run.lengthTotal || 0;
      check(after > before, `the root grows while the finger holds (${before.toFixed(2)} -> ${after.toFixed(2)})`);
      await lookAt(page, path.join(outDir, 'browser-run.png'));
    }

    // The progress reaches the browser's storage.
    const stored = await waitFor(page, (n) => Module.pelkiraSaved > n || (n > 0), saved0, 10);
    check(stored, `the save is copied to the browser's storage (${await page.evaluate(() => Module.pelkiraSaved)} copies)`);
    const filesBefore = await page.evaluate(() => FS.readdir('/data').filter((f) => f[0] !== '.'));
    const record = (await state(page)).player;

    // Second visit: the same progress.
    const second = await loadGame(page, 'second visit');
    if (second) {
      const filesAfter = await page.evaluate(() => FS.readdir('/data').filter((f) => f[0] !== '.'));
      check(filesBefore.every((f) => filesAfter.includes(f)), `the data folder comes back (${filesAfter.join(', ')})`);
      await new Promise((r) => setTimeout(r, 1000));
      const again = (await state(page)).player;
      check(JSON.stringify(again.trees) === JSON.stringify(record.trees) && again.currentTree === record.currentTree &&
            again.inTutorial === record.inTutorial,
            `the game continues from the save (tree ${again.currentTree}, ${again.trees.length} trees)`);
      fs.writeFileSync(path.join(outDir, 'browser-timing.txt'),
                       `first frame, first visit: ${Math.round(first.firstFrameMs)} ms\n` +
                       `first frame, second visit: ${Math.round(second.firstFrameMs)} ms\n`);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('the game runs in the browser');
})().catch((e) => { console.error(e); process.exit(1); });
