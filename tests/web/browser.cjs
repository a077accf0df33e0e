// The web build in headless Chromium at a phone's size with touch, with sound held back until a
// gesture as on a phone: the page loads behind its progress bar, the first frame shows the game,
// sound waits silently for the first touch, a touch and hold steers the root through the first
// level to its payout, and a reload continues from that save.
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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Runs `fn(...args)` in the page. Through the DevTools protocol as a plain script, not as a user
// gesture (puppeteer's own evaluate counts as one, which would let sound start): only the test's
// touches are the player's.
async function evaluate(page, fn, ...args) {
  const expression = `(${fn})(...${JSON.stringify(args)})`;
  const r = await page._client().send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text}`);
  return r.result.value;
}

async function waitFor(page, fn, arg, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    try {
      if (await evaluate(page, fn, arg)) return true;
    } catch (e) {
      // the page is still loading its scripts
    }
    if (Date.now() > until) return false;
    await sleep(100);
  }
}

// The game's state as the desktop's --dump-state writes it, read through the page.
const state = (page) =>
  evaluate(page, () => JSON.parse(Module.UTF8ToString(Module.ccall('pelkira_state', 'number', [], []))));
const control = (page, name) =>
  evaluate(page, (n) => Module.UTF8ToString(Module.ccall('pelkira_control', 'number', ['string'], [n])), name);
const audioContext = (page) =>
  evaluate(page, () => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
const storedCopies = (page) => evaluate(page, () => Module.pelkiraSaved);

// Waits until the game's state passes `test` (a function of the state, given as source text).
async function waitForState(page, test, seconds) {
  return waitFor(page, (src) => {
    const s = JSON.parse(Module.UTF8ToString(Module.ccall('pelkira_state', 'number', [], [])));
    return (0, eval)(src)(s);
  }, test, seconds);
}

// The page's picture as the player sees it: how much of it is black and how many colours it has.
async function lookAt(page, file) {
  const png = await page.screenshot({ path: file });
  return evaluate(page, async (b64) => {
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

// A finger on the page at fractions of it, through the DevTools touch input (trusted, as a
// player's touch: it counts as the gesture that lets sound start).
async function touch(page, type, fx, fy) {
  const points = type === 'touchEnd' ? [] :
    [{ x: fx * phone.width, y: fy * phone.height, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await page._client().send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

async function tapControl(page, name, seconds) {
  let where = '';
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until && !(where = await control(page, name))) await sleep(100);
  if (!where) return false;
  const [fx, fy] = where.split(' ').map(Number);
  await touch(page, 'touchStart', fx, fy);
  await sleep(80);
  await touch(page, 'touchEnd');
  return true;
}

// Loads the page and waits for its first frame; records what the loading bar showed.
async function loadGame(page, visit) {
  const logs = [];
  page.removeAllListeners('console');
  page.on('console', (m) => logs.push(`${m.type()}: ${m.text()}`));
  page.removeAllListeners('pageerror');
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  const started = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const running = await waitFor(page, () => document.body.dataset.pelkira === 'running', null, 60);
  check(running, `${visit}: the first frame is drawn (${Date.now() - started} ms after the page was asked for)`);
  if (!running) { console.log(logs.join('\n')); return null; }
  const ms = await evaluate(page, () => window.pelkiraFirstFrameMs);
  const bar = await evaluate(page, () => ({
    widths: window.loadingBarSeen,
    hidden: getComputedStyle(document.getElementById('loading')).display === 'none',
  }));
  // What came over the wire for each of the page's files (0 when the browser had it already).
  const files = await evaluate(page, () => performance.getEntriesByType('navigation').concat(
    performance.getEntriesByType('resource')).map((e) => [e.name.replace(/^.*\//, ''), e.transferSize]));
  const wire = files.filter(([name]) => /^pelkira\./.test(name));
  const bytes = wire.reduce((sum, [, size]) => sum + size, 0);
  console.log(`     first frame ${Math.round(ms)} ms after the page started; ` +
              `${(bytes / 1e6).toFixed(2)} MB over the wire (${wire.map(([n, b]) => `${n} ${b}`).join(', ')})`);
  return { logs, firstFrameMs: ms, bar, bytes };
}

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pelkira-web-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    // The browsers' rule for sound, named so that no default of the test browser lifts it: an
    // audio context runs only after the page's first gesture.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-gpu-sandbox', '--disable-dev-shm-usage',
           '--autoplay-policy=document-user-activation-required'],
  });
  const timing = [];
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    // Every width the loading bar's fill takes, from the page's first moment.
    await page.evaluateOnNewDocument(() => {
      window.loadingBarSeen = [];
      new MutationObserver(() => {
        const fill = document.getElementById('fill');
        const seen = window.loadingBarSeen;
        if (fill && fill.style.width && seen[seen.length - 1] !== fill.style.width) seen.push(fill.style.width);
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ['style'] });
    });

    // ---- First visit: a new game, silent until the first touch.
    const first = await loadGame(page, 'first visit');
    if (!first) throw new Error('the game did not start');
    timing.push(`first frame, first visit: ${Math.round(first.firstFrameMs)} ms, ${first.bytes} bytes over the wire`);
    check(first.bar.widths.length > 0 && first.bar.widths[first.bar.widths.length - 1] === '100%' && first.bar.hidden,
          `the loading bar fills and goes with the first frame (${first.bar.widths.join(' ')})`);
    await sleep(1500);
    let s = await state(page);
    const shot = await lookAt(page, path.join(outDir, 'browser-first.png'));
    check(shot.width === phone.width * phone.deviceScaleFactor, `the picture is the phone's size (${shot.width}x${shot.height})`);
    check(shot.black < 0.5 && shot.colours > 12,
          `the screenshot shows the game (${Math.round(shot.black * 100)} % black, ${shot.colours} colours)`);
    check(s.screen === 'WorldMap', `a new game opens on the world map (${s.screen})`);
    check(s.log.errors === 0 && s.log.warnings === 0, `nothing logged as wrong (${s.log.errors} errors, ${s.log.warnings} warnings)`);

    const silentContext = await audioContext(page);
    check(s.audio && s.audio.open && s.audio.framesPlayed === 0 && s.audio.loudest === 0 && silentContext === 'suspended',
          `before the first touch the sound waits: the output asked for ${s.audio && s.audio.framesPlayed} frames, its context is ${silentContext}`);
    // The game's own lines are "[level] message"; the browser adds its notes (a deprecation).
    const alarming = first.logs.filter((l) => /^(error|warn|page error)/.test(l) && !/deprecated/.test(l));
    check(alarming.length === 0, `the page says nothing wrong before the first touch (${alarming.join(' | ') || 'quiet'})`);

    // ---- The first touch chooses the level and lets sound start.
    check(await tapControl(page, 'LevelSelectButton', 20), 'the level is chosen by touch');
    const sounding = await waitForState(page, '(s) => s.audio.framesPlayed > 0', 5);
    const soundingContext = await audioContext(page);
    s = await state(page);
    check(sounding && soundingContext === 'running',
          `after the first touch the output plays (${s.audio.framesPlayed} frames, context ${soundingContext})`);
    // The map's music (or the touch's own sound) reaches the output, not only silence.
    const heard = await waitForState(page, '(s) => s.audio.loudest > 0.001', 20);
    check(heard, `and something is heard (loudest sample ${(await state(page)).audio.loudest})`);

    // ---- Plant, then hold a finger and steer the root until its health is spent.
    check(await tapControl(page, 'PlantButton', 20), 'the seed is planted by touch');
    const steering = await waitForState(page, '(s) => s.screen === "Run"', 20);
    check(steering, 'the run starts: a root is steered');
    if (steering) {
      const before = (await state(page)).run.lengthTotal || 0;
      await touch(page, 'touchStart', 0.5, 0.8);
      let grown = before;
      let ended = false;
      const until = Date.now() + 90000;
      for (let i = 0; Date.now() < until; ++i) {
        // Sweep the finger left and right below the seedling.
        const t = i / 20;
        await touch(page, 'touchMove', 0.5 + 0.3 * Math.sin(t), 0.85 + 0.05 * Math.cos(t * 0.7));
        await sleep(100);
        if (i % 5) continue;
        const now = await state(page);
        if (now.run.lengthTotal != null) grown = Math.max(grown, now.run.lengthTotal);
        if (now.player.currentState !== 'ROOT') { ended = true; break; }
      }
      await touch(page, 'touchEnd');
      check(grown > before + 1, `the root grows while the finger holds and steers (${before.toFixed(2)} -> ${grown.toFixed(2)})`);
      check(ended, 'the root spends its health and the run ends');
      const scroll = await evaluate(page, () => ({ x: window.scrollX, y: window.scrollY, zoom: window.visualViewport.scale }));
      check(scroll.x === 0 && scroll.y === 0 && scroll.zoom === 1,
            `the page neither scrolls nor zooms under the finger (${scroll.x}, ${scroll.y}, x${scroll.zoom})`);
      await lookAt(page, path.join(outDir, 'browser-run.png'));
    }

    // ---- The level end and the payout; its OK goes back to the map, which saves.
    const copiesBefore = await storedCopies(page);
    check(await tapControl(page, 'ObjectiveNextButton', 60), 'the payout is reached and its OK tapped');
    const back = await waitForState(page, '(s) => s.screen === "WorldMap"', 30);
    const played = await state(page);
    check(back && played.level.currentLevel === 1 && played.player.money > 0,
          `the map offers the next level (${played.screen}, level ${played.level.currentLevel}, money ${played.player.money})`);
    check(await waitFor(page, (n) => Module.pelkiraSaved > n, copiesBefore, 10),
          `the save is copied to the browser's storage (${await storedCopies(page)} copies)`);
    await lookAt(page, path.join(outDir, 'browser-payout.png'));

    // ---- Second visit: the same progress.
    const second = await loadGame(page, 'second visit');
    if (second) {
      timing.push(`first frame, second visit: ${Math.round(second.firstFrameMs)} ms, ${second.bytes} bytes over the wire`);
      await sleep(1000);
      const again = await state(page);
      check(again.screen === 'WorldMap' && again.level.currentLevel === played.level.currentLevel &&
            again.player.money === played.player.money &&
            again.player.allTimeScore === played.player.allTimeScore &&
            JSON.stringify(again.player.trees) === JSON.stringify(played.player.trees),
            `the game continues from the save (level ${again.level.currentLevel}, money ${again.player.money}, ` +
            `best score ${again.player.allTimeScore})`);
      check(again.log.errors === 0 && again.log.warnings === 0,
            `nothing logged as wrong on the second visit (${again.log.errors} errors, ${again.log.warnings} warnings)`);
    }

    // ---- The phone turned on its side: the canvas follows the page, the picture the landscape
    // rules (whole multiples, bars), and the map's controls stay where a finger finds them.
    await page.setViewport({ ...phone, width: phone.height, height: phone.width });
    const turned = await waitFor(page, (w) => Module.canvas.width === w, phone.height * phone.deviceScaleFactor, 5);
    await sleep(500);
    const side = await lookAt(page, path.join(outDir, 'browser-landscape.png'));
    const play = await control(page, 'LevelSelectButton');
    check(turned && side.black < 0.6 && side.colours > 12 && play !== '',
          `turned on its side the page shows the map (${side.width}x${side.height}, ${Math.round(side.black * 100)} % black, ` +
          `PLAY at ${play || 'nowhere'})`);
    await page.setViewport(phone);

    // ---- A slow connection: the bar shows the download as it comes.
    await page.setCacheEnabled(false);
    // About a phone's 12 Mbit/s.
    await page.emulateNetworkConditions({ download: 1.5e6, upload: 0.5e6, latency: 40 });
    const slow = await loadGame(page, 'a visit over a slow connection');
    if (slow) {
      timing.push(`first frame over 12 Mbit/s: ${Math.round(slow.firstFrameMs)} ms, ${slow.bytes} bytes over the wire`);
      const steps = slow.bar.widths.map((w) => parseFloat(w));
      const rising = steps.every((w, i) => i === 0 || w >= steps[i - 1]);
      const between = steps.filter((w) => w > 0 && w < 100);
      check(between.length >= 2 && rising && steps[steps.length - 1] === 100,
            `the loading bar rises with the download (${between.length} steps between 0 and 100 %, ` +
            `${rising ? 'never back' : 'going back: ' + slow.bar.widths.join(' ')}, ending at ${steps[steps.length - 1]} %)`);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  fs.writeFileSync(path.join(outDir, 'browser-timing.txt'), timing.join('\n') + '\n');
  if (failures.length) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('the game runs in the browser');
})().catch((e) => { console.error(e); process.exit(1); });
