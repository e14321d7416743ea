// Opens pass pages in the installed Chromium and prints how long they take
// to load and draw, to answer a click on a value and on a source line, and
// to switch to their largest procedure.
//
// Usage: node bench/page_open.js PAGE.html ...
"use strict";
const path = require("path");
const puppeteer = require(path.join(__dirname, "../tests/browser/node_modules/puppeteer-core"));

// Milliseconds from the click to the next frame drawn after it.
async function timed(page, selector) {
  return page.evaluate(async sel => {
    const el = document.querySelector(sel);
    if (!el) return -1;
    const t0 = performance.now();
    el.dispatchEvent(new MouseEvent("click", {bubbles: true}));
    await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
    return performance.now() - t0;
  }, selector);
}

(async () => {
  const browser = await puppeteer.launch({executablePath: "/usr/bin/chromium", headless: true,
                                          args: ["--no-sandbox", "--disable-gpu"]});
  console.log("page                          MB  procs  rows(main)  load ms  value ms  line ms  switch ms");
  for (const file of process.argv.slice(2)) {
    const page = await browser.newPage();
    await page.setViewport({width: 1500, height: 900});
    const t0 = Date.now();
    await page.goto("file://" + path.resolve(file), {waitUntil: "load"});
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const load = Date.now() - t0;
    const info = await page.evaluate(() => ({
      procs: document.querySelectorAll("#proc option").length,
      rows: document.querySelectorAll("#cols .r").length,
    }));
    await page.evaluate(() => {
      const v = document.querySelector('.col.ir .r > .v:not(:first-child)');
      if (v) v.id = "bench-value";
      const s = document.querySelector(".col.src .r[data-s]:nth-child(5)");
      if (s) s.id = "bench-line";
    });
    const value = await timed(page, "#bench-value");
    const line = await timed(page, "#bench-line");
    // The procedure with the most rows, drawn from another one.
    const sw = await page.evaluate(async () => {
      const sel = document.getElementById("proc");
      if (sel.options.length < 2) return -1;
      let best = 0, most = -1;
      const data = JSON.parse(document.getElementById("page-data").textContent);
      data.procs.forEach((p, i) => {
        const n = p.cols.reduce((a, c) => a + c.r.length, 0);
        if (n > most) { most = n; best = i; }
      });
      sel.value = best === 0 ? 1 : 0;
      sel.dispatchEvent(new Event("change"));
      const t0 = performance.now();
      sel.value = best;
      sel.dispatchEvent(new Event("change"));
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
      return performance.now() - t0;
    });
    const mb = require("fs").statSync(file).size / 1e6;
    console.log(path.basename(file).padEnd(28) + mb.toFixed(1).padStart(5) + String(info.procs).padStart(7) +
                String(info.rows).padStart(12) + String(load).padStart(9) + value.toFixed(0).padStart(10) +
                line.toFixed(0).padStart(9) + (sw < 0 ? "-" : sw.toFixed(0)).padStart(11));
    await page.close();
  }
  await browser.close();
})().catch(e => { console.log("page_open: " + e); process.exit(1); });
