// How soon the browser build shows its first frame: the page loaded RUNS times as a first visit
// (a fresh browser profile: nothing cached, no save) and RUNS times as a return visit (a reload:
// the browser's cache and the save), in headless Chromium at a phone's size. Prints the median,
// the fastest and the slowest, from the page's start to its first drawn frame, and the bytes the
// first visit received.
//   node first-frame.cjs URL [RUNS]      (scripts/web --bench [RUNS] serves and runs it)
'use strict';
const puppeteer = require('puppeteer-core');
const fs = require('fs');
const os = require('os');
const path = require('path');

const url = process.argv[2];
const runs = Number(process.argv[3] || 5);
const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function evaluate(page, expression) {
  const r = await page._client().send('Runtime.evaluate', { expression, returnByValue: true });
  return r.result.value;
}

async function firstFrame(page) {
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const until = Date.now() + 60000;
  while (Date.now() < until) {
    if (await evaluate(page, "document.body && document.body.dataset.pelkira === 'running'"))
      return evaluate(page, 'window.pelkiraFirstFrameMs');
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error('no first frame within 60 s');
}

const summary = (ms) => {
  const s = [...ms].sort((a, b) => a - b);
  return `median ${Math.round(s[Math.floor(s.length / 2)])} ms, fastest ${Math.round(s[0])}, ` +
         `slowest ${Math.round(s[s.length - 1])} (${runs} runs)`;
};

(async () => {
  const first = [], again = [];
  let bytes = 0;
  for (let i = 0; i < runs; ++i) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pelkira-bench-'));
    const browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new', userDataDir: profile,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
             '--disable-gpu-sandbox', '--disable-dev-shm-usage'],
    });
    try {
      const page = await browser.newPage();
      await page.setViewport(phone);
      first.push(await firstFrame(page));
      bytes = await evaluate(page, "performance.getEntriesByType('navigation').concat(" +
        "performance.getEntriesByType('resource')).reduce((n, e) => n + e.transferSize, 0)");
      await new Promise((r) => setTimeout(r, 1500));  // the new game's first save is stored
      again.push(await firstFrame(page));
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
  console.log(`first frame, first visit:  ${summary(first)}`);
  console.log(`first frame, return visit: ${summary(again)}`);
  console.log(`over the wire on a first visit: ${bytes} bytes`);
})().catch((e) => { console.error(e); process.exit(1); });
