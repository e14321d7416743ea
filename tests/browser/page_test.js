// Drives pass pages in the installed Chromium: for a few programs it
// clicks a value and a source line and checks what lights up, folds a
// column, switches procedures, and keeps a screenshot of each page.
//
// Usage: node page_test.js RADUR SOURCE_DIR OUT_DIR
"use strict";
const fs = require("fs");
const path = require("path");
const {execFileSync} = require("child_process");

const BROWSER = "/usr/bin/chromium";
const [radur, sourceDir, outDir] = process.argv.slice(2).map(a => path.resolve(a));
let failures = 0;

function fail(what) {
  failures++;
  console.log("FAIL: " + what);
}

function check(cond, what) {
  if (!cond) fail(what);
  return cond;
}

let puppeteer;
try {
  puppeteer = require("puppeteer-core");
} catch (e) {
  console.log("FAIL: puppeteer-core is not installed (scripts/install-deps.sh installs it)");
  process.exit(1);
}
if (!radur || !sourceDir || !outDir) {
  console.log("usage: node page_test.js RADUR SOURCE_DIR OUT_DIR");
  process.exit(1);
}
if (!fs.existsSync(BROWSER)) {
  console.log("FAIL: no browser at " + BROWSER + " (scripts/install-deps.sh installs chromium)");
  process.exit(1);
}
fs.mkdirSync(outDir, {recursive: true});

// A program whose comment, string and bytes must reach the page as text.
const ESCAPES = "escapes.c";
fs.writeFileSync(path.join(outDir, ESCAPES), Buffer.concat([
  Buffer.from("/* <script>window.injected = 1</script> <b>bold</b> & \"quoted\" caf\u00e9 "),
  Buffer.from([0xff]),
  Buffer.from(" */\nchar s[] = \"<i>&amp;'</i>\";\nint main() {\n  long i;\n" +
              "  for (i = 0; i < 3; i++) { WriteLong(s[i]); }\n}\n"),
]));

// name, source file, level, whether CSE finds something there
const cases = [
  ["sieve", path.join(sourceDir, "examples/sieve.c"), "-O3", true],
  ["fibonacci", path.join(sourceDir, "examples/fibonacci.c"), "-O2", false],
  ["points", path.join(sourceDir, "examples/points.c"), "-O0", false],
  ["escapes", path.join(outDir, ESCAPES), "-O1", false],
];

function compile(name, source, level) {
  const dir = path.join(outDir, name);
  fs.mkdirSync(dir, {recursive: true});
  execFileSync(radur, [level, "-S", "-fhtml", source], {cwd: dir, stdio: "pipe"});
  const base = path.basename(source, ".c");
  return path.join(dir, base + ".html");
}

// Clicks the first operand in the construction column whose value shows
// in at least three columns; checks that exactly that value lights up,
// in those columns, with its defining row marked.
async function clickValue(page, name) {
  const probe = await page.evaluate(() => {
    for (const el of document.querySelectorAll('.col[data-col="construction"] .r > .v')) {
      if (el.parentElement.firstElementChild === el) continue;  // a definition
      const cols = new Set();
      for (const other of document.querySelectorAll('.v[data-v="' + el.dataset.v + '"]'))
        cols.add(other.closest(".col").dataset.col);
      if (cols.size >= 3) {
        el.id = "probe-value";
        return {v: el.dataset.v, cols: cols.size};
      }
    }
    return null;
  });
  if (!check(probe, name + ": no value shows in three columns")) return;
  await page.click("#probe-value");
  const lit = await page.evaluate(() => {
    const els = [...document.querySelectorAll(".hl")];
    return {
      values: [...new Set(els.map(e => e.dataset.v))],
      cols: [...new Set(els.map(e => e.closest(".col").dataset.col))],
      defs: [...document.querySelectorAll(".r.hd")].map(e => e.closest(".col").dataset.col),
    };
  });
  check(lit.values.length === 1 && lit.values[0] === probe.v,
        name + ": clicking value " + probe.v + " lit values " + lit.values);
  check(lit.cols.length >= probe.cols, name + ": value lit in " + lit.cols.length +
        " columns, shown in " + probe.cols);
  check(lit.defs.includes("construction") && lit.defs.includes("register allocation"),
        name + ": defining rows marked in " + lit.defs);
}

// Clicks a source line that has instructions and assembly; checks that
// its rows light up in the source, IR and assembly columns, and only
// rows of that line.
async function clickLine(page, name) {
  const line = await page.evaluate(() => {
    for (const row of document.querySelectorAll(".col.src .r[data-s]")) {
      const s = row.dataset.s;
      if (document.querySelector('.col.asm .r[data-s="' + s + '"]') &&
          document.querySelector('.col.ir .r[data-s="' + s + '"]')) {
        row.id = "probe-line";
        return s;
      }
    }
    return null;
  });
  if (!check(line, name + ": no source line with assembly")) return;
  await page.click("#probe-line");
  const lit = await page.evaluate(() => {
    const els = [...document.querySelectorAll(".hs")];
    return {
      lines: [...new Set(els.map(e => e.dataset.s))],
      kinds: [...new Set(els.map(e => e.closest(".col").classList[1]))],
      hl: document.querySelectorAll(".hl").length,
    };
  });
  check(lit.lines.length === 1 && lit.lines[0] === line,
        name + ": clicking line " + line + " lit lines " + lit.lines);
  check(["src", "ir", "asm"].every(k => lit.kinds.includes(k)),
        name + ": line lit in " + lit.kinds);
  check(lit.hl === 0, name + ": the value highlight was not cleared");
}

async function run() {
  const browser = await puppeteer.launch({
    executablePath: BROWSER,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu"],
  });
  try {
    for (const [name, source, level, cse] of cases) {
      let file;
      try {
        file = compile(name, source, level);
      } catch (e) {
        fail(name + ": radur failed: " + e.message + String(e.stdout || ""));
        continue;
      }
      const page = await browser.newPage();
      const errors = [];
      page.on("pageerror", e => errors.push(e.message));
      page.on("console", m => { if (m.type() === "error") errors.push(m.text()); });
      page.on("dialog", d => { errors.push("dialog " + d.message()); d.dismiss(); });
      page.on("request", r => { if (!r.url().startsWith("file:")) errors.push("fetched " + r.url()); });
      await page.setViewport({width: 1500, height: 900});
      await page.goto("file://" + file, {waitUntil: "load"});

      const titles = await page.evaluate(() =>
        [...document.querySelectorAll(".col")].map(c => c.dataset.col));
      const want = ["source", "construction", "leaving SSA", "register allocation", "assembly"];
      if (cse) want.push("common subexpressions");
      check(want.every(t => titles.includes(t)), name + ": columns " + titles);

      await clickValue(page, name);
      await clickLine(page, name);

      // Leaving SSA strikes the phis it replaces (every example loops).
      {
        const struck = await page.evaluate(() => {
          const row = document.querySelector('.col[data-col="leaving SSA"] .r.s1');
          return row ? getComputedStyle(row).textDecorationLine : "";
        });
        check(struck.includes("line-through"), name + ": no struck row after leaving SSA");
      }

      // A column folds and unfolds from its title.
      const folded = async () => page.evaluate(() =>
        document.querySelector('.col[data-col="construction"]').classList.contains("collapsed"));
      await page.click('.col[data-col="construction"] > h2');
      check(await folded(), name + ": the column did not fold");
      await page.click('.col[data-col="construction"] > h2');
      check(!(await folded()), name + ": the column did not unfold");

      if (name === "escapes") {
        const seen = await page.evaluate(() => ({
          injected: window.injected === 1,
          tags: document.querySelectorAll("#cols b, #cols i, #cols script").length,
          text: document.querySelector(".col.src .body").textContent,
        }));
        check(!seen.injected && seen.tags === 0, "escapes: markup from the source was run or drawn");
        check(seen.text.includes("<script>window.injected = 1</script> <b>bold</b> & \"quoted\" caf\u00e9"),
              "escapes: the comment does not read as written");
        check(seen.text.includes("\u00ff"), "escapes: the stray byte is missing");
        check(seen.text.includes("char s[] = \"<i>&amp;'</i>\";"), "escapes: the string is not shown");
      }

      // Every procedure draws when chosen.
      const procs = await page.evaluate(() => [...document.querySelectorAll("#proc option")].map(o => o.value));
      for (const p of procs) {
        await page.select("#proc", p);
        const rows = await page.evaluate(() => document.querySelectorAll('.col[data-col="assembly"] .r').length);
        check(rows > 0, name + ": procedure " + p + " shows no assembly");
      }
      await page.select("#proc", procs[procs.length - 1]);
      await clickValue(page, name);
      await page.evaluate(() => { document.getElementById("cols").scrollLeft = 0; });
      await page.screenshot({path: path.join(outDir, "page-" + name + ".png")});
      if (name === "sieve") {
        // The README's picture: the inner loop's store followed through
        // the stages, two stages folded away.
        for (const col of ["block ends", "fake stores"])
          await page.click('.col[data-col="' + col + '"] > h2');
        await page.click('.col.src .r[data-s="16"]');
        await page.evaluate(() => { document.getElementById("cols").scrollLeft = 0; });
        await page.screenshot({path: path.join(outDir, "page.png")});
      }
      check(errors.length === 0, name + ": " + errors.join("; "));
      await page.close();
      console.log("checked " + name + " (" + procs.length + " procedures, columns: " + titles.join(", ") + ")");
    }
  } finally {
    await browser.close();
  }
}

run().then(() => {
  if (failures) {
    console.log(failures + " failures");
    process.exit(1);
  }
  console.log("all pages behave; screenshots in " + outDir);
}, e => {
  console.log("FAIL: " + (e && e.stack || e));
  process.exit(1);
});
