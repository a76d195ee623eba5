// Browser tests of the web app: playwright-core drives the distribution's chromium headless
// with software WebGL against build-web/site served locally, and checks through window.calc
// what the native scenarios check through the headless host's state dump.
//   node browser-tests.mjs [SITE_FOLDER] [--screenshot PATH]
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import {serveSite} from "./server.mjs";
import {formatCases} from "./format-cases.mjs";
import {launchChromium, launchChromiumProfile, readoutText, skipIntro, state, tapLabel, timeout, videoElement,
        waitForApp, waitForCalculator, waitForIntroVideoAt, waitForState} from "./page-support.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const site = resolve(args.find((a) => !a.startsWith("--")) || resolve(here, "../../build-web/site"));
const screenshotAt = args.includes("--screenshot")
  ? resolve(args[args.indexOf("--screenshot") + 1])
  : resolve(site, "../browser-tests/screenshot.png");

const results = [];
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push([name, true]);
    console.log(`ok    ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    results.push([name, false]);
    console.log(`FAIL  ${name}: ${error && error.message ? error.message : error}`);
  }
}
function expectEqual(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: expected ${e}, got ${a}`);
}

const server = await serveSite(site);
const origin = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
const context = await browser.newContext({viewport: {width: 390, height: 844}, locale: "en-US"});
const page = await context.newPage();
const pageErrors = [];
page.on("pageerror", (error) => pageErrors.push(String(error)));

await check("a first visit plays the intro video, and Skip ends it", async () => {
  await page.goto(origin);
  await waitForApp(page);
  const first = await state(page);
  expectEqual(first.state, "FirstRunState", "state at first start");
  await waitForIntroVideoAt(page, 0.5);
  const [at] = await videoElement(page);
  await waitForIntroVideoAt(page, at + 0.5);
  await tapLabel(page, "Skip");
  await waitForState(page, () => {
    const s = window.calc.state();
    return s.intro && s.intro.video === null && !s.elements.some((e) => e.label === "Skip");
  }, "the intro without its video");
  expectEqual(await videoElement(page), null, "the video element after Skip");
  await skipIntro(page);
  expectEqual((await state(page)).persistent.isFirstRun, false, "persistent.isFirstRun");
});

await check("the intro video plays to its end, and the intro goes on", async () => {
  const visit = await browser.newContext({viewport: {width: 390, height: 844}, locale: "en-US"});
  try {
    const p = await visit.newPage();
    await p.goto(origin);
    await waitForApp(p);
    await waitForIntroVideoAt(p, 0.2);
    const duration = (await state(p)).intro.video.duration;
    if (!(duration > 5)) throw new Error(`video duration ${duration}`);
    await waitForIntroVideoAt(p, duration - 1);
    // At its end the text comes, with no video or skip button left; a tap ends the intro.
    await waitForState(p, () => {
      const s = window.calc.state();
      return s.state === "FirstRunState" && s.intro && s.intro.video === null &&
             !s.elements.some((e) => e.label === "Skip");
    }, "the intro text after the video");
    expectEqual(await videoElement(p), null, "the video element after its end");
    await skipIntro(p);
  } finally {
    await visit.close();
  }
});

// Browsers that refuse to start a video before the user has touched the page, as Chromium's
// stricter autoplay policies do (which of them a headless run gets is not fixed, so the
// refusal is played here): `refuses` is what they refuse.
for (const [refuses, before] of [["sound", "plays muted"], ["any video", "waits"]]) {
  await check(`where a browser refuses to start ${refuses} unasked, the intro video ${before} until a key`, async () => {
    const visit = await browser.newContext({viewport: {width: 390, height: 844}, locale: "en-US"});
    try {
      const p = await visit.newPage();
      await p.addInitScript((refusesMuted) => {
        // Its own note of a gesture: navigator.userActivation may already count one here.
        let touched = false;
        for (const type of ["pointerdown", "keydown"]) {
          window.addEventListener(type, (e) => { if (e.isTrusted) touched = true; }, true);
        }
        const play = HTMLMediaElement.prototype.play;
        HTMLMediaElement.prototype.play = function () {
          if (!touched && (refusesMuted || !this.muted)) {
            return Promise.reject(new DOMException("not before a gesture", "NotAllowedError"));
          }
          return play.call(this);
        };
      }, refuses !== "sound");
      await p.goto(origin);
      await waitForApp(p);
      if (refuses === "sound") {
        await waitForIntroVideoAt(p, 0.3);
        expectEqual((await videoElement(p))[2], true, "muted before any gesture");
      } else {
        await p.waitForTimeout(1000);
        const [at, paused] = await videoElement(p);
        expectEqual([at, paused], [0, true], "time and paused before any gesture");
      }
      await p.keyboard.press("Shift");
      await p.waitForFunction(() => {
        const video = document.querySelector("video.calc-video");
        return !video.muted && !video.paused;
      }, null, {timeout});
      const [at] = await videoElement(p);
      await waitForIntroVideoAt(p, at + 0.3);
      await tapLabel(p, "Skip");
      await waitForState(p, () => window.calc.state().intro.video === null, "the intro without its video");
    } finally {
      await visit.close();
    }
  });
}

await check("12+3= typed on the keyboard gives 15", async () => {
  for (const key of ["1", "2", "NumpadAdd", "3", "Enter"]) await page.keyboard.press(key);
  await waitForState(page, () => window.calc.state().row === "15", "row 15");
  const s = await state(page);
  expectEqual(readoutText(s), "12 + 3 =", "readout");
  await page.keyboard.press("Escape");
  await waitForState(page, () => window.calc.state().row === "0", "a cleared row");
});

await check("12+3= tapped on the keypad gives 15, and the live region says it", async () => {
  for (const label of ["1", "2", "plus", "3", "equals"]) {
    await tapLabel(page, label);
    await page.waitForTimeout(150);
  }
  await waitForState(page, () => window.calc.state().row === "15", "row 15");
  expectEqual(readoutText(await state(page)), "12 + 3 =", "readout");
  await page.waitForFunction(() => document.getElementById("calc-live").textContent === "15",
                             null, {timeout});
  expectEqual(await page.getAttribute("#calc-live", "aria-live"), "polite", "live region");
});

await check("the keypad is mirrored as labelled HTML buttons that work", async () => {
  const s = await state(page);
  const labels = await page.$$eval(".calc-a11y", (buttons) =>
    buttons.map((b) => b.getAttribute("aria-label")));
  expectEqual(labels, s.elements.map((e) => e.label), "button labels");
  await page.keyboard.press("Escape");
  await waitForState(page, () => window.calc.state().row === "0", "a cleared row");
  // What a screen reader does: activates the buttons.
  for (const label of ["7", "times", "6", "equals"]) {
    await page.$eval(`.calc-a11y[aria-label="${label}"]`, (b) => b.click());
    await page.waitForTimeout(150);
  }
  await waitForState(page, () => window.calc.state().row === "42", "row 42");
  await page.waitForFunction(() => document.getElementById("calc-live").textContent === "42",
                             null, {timeout});
});

await check("number formatting through Intl gives the native formatter's texts", async () => {
  const failures = await page.evaluate((cases) => cases.map(([locale, text, keep, shown]) => {
    const l = Module.allocateUTF8(locale), t = Module.allocateUTF8(text);
    const result = Module.UTF8ToString(Module._calc_web_format(l, t, keep ? 1 : 0));
    Module._free(l);
    Module._free(t);
    const accepted = Array.isArray(shown) ? shown : [shown];
    return accepted.includes(result) ? null : `${locale} ${text}: ${JSON.stringify(result)}, not ${JSON.stringify(shown)}`;
  }).filter((c) => c), formatCases);
  expectEqual(failures, [], "cases that differ");
});

await check("a reload keeps the app record", async () => {
  const before = (await state(page)).persistent;
  await page.reload();
  await waitForApp(page);
  await waitForCalculator(page);
  const after = (await state(page)).persistent;
  expectEqual(after.isFirstRun, false, "isFirstRun");
  // The page's launch screen went once the app had taken its own away.
  const [gone, ready, launched] = await page.evaluate(() => [
    document.getElementById("launch").classList.contains("gone"),
    performance.getEntriesByName("calc-ready")[0].startTime,
    performance.getEntriesByName("calc-launched").map((e) => e.startTime)[0]]);
  expectEqual(gone, true, "the page's launch screen gone");
  if (!(launched >= ready)) throw new Error(`launch screen gone at ${launched} ms, the app ready at ${ready} ms`);
  expectEqual(after.sessionCount, before.sessionCount + 1, "sessionCount");
  const stored = await page.evaluate(() => Object.keys(localStorage));
  if (!stored.some((k) => k.endsWith("/defaults.json"))) throw new Error(`stored: ${stored}`);
});

await check("the menu button opens the settings sheet and Escape closes it", async () => {
  // The menu button fades in after the keypad, and takes taps once it shows.
  await page.waitForTimeout(1000);
  await tapLabel(page, "Menu");
  await waitForState(page, () => JSON.stringify(window.calc.state().presented) ===
                                  JSON.stringify(["SettingsViewController"]), "the settings sheet");
  await page.keyboard.press("Escape");
  await waitForCalculator(page);
});

await check("after the first visit the app starts offline", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout})
    .catch(async () => { await page.reload(); await waitForApp(page); });
  await context.setOffline(true);
  try {
    await page.reload();
    await waitForApp(page);
    await waitForCalculator(page);
    // The intro video is fetched by its element, not through the packages: cached all the same.
    const cached = await page.evaluate(async () => Boolean(await caches.match("FirstLaunchIntro.mp4")));
    expectEqual(cached, true, "the intro video in the offline cache");
  } finally {
    await context.setOffline(false);
  }
});

await check("the manifest and service worker meet the install criteria", async () => {
  const profile = mkdtempSync(resolve(tmpdir(), "calc-profile-"));
  const installer = await launchChromiumProfile(profile, {viewport: {width: 390, height: 844}});
  try {
    const visit = installer.pages()[0] || await installer.newPage();
    await visit.goto(origin);
    await waitForApp(visit);
    await visit.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await installer.newCDPSession(visit);
    const manifest = await cdp.send("Page.getAppManifest");
    expectEqual(manifest.errors, [], "manifest errors");
    const parsed = JSON.parse(manifest.data);
    expectEqual(parsed.display, "standalone", "display");
    const installability = await cdp.send("Page.getInstallabilityErrors");
    expectEqual(installability.installabilityErrors, [], "installability errors");
  } finally {
    await installer.close();
    rmSync(profile, {recursive: true, force: true});
  }
});

await check("a screenshot shows the calculator, not a blank page", async () => {
  await page.keyboard.press("Escape");
  for (const key of ["1", "2", "3", "4"]) await page.keyboard.press(key);
  await waitForState(page, () => window.calc.state().row === "1,234", "row 1,234");
  await page.waitForTimeout(1000);
  const stageState = (await state(page)).stage;
  const png = await page.screenshot();
  mkdirSync(dirname(screenshotAt), {recursive: true});
  writeFileSync(screenshotAt, png);
  // Colours of a coarse grid over the stage's row of characters: a stage that is not drawn
  // is one colour there.
  const [x, y, w, h] = (() => {
    const f = stageState.characters.map((c) => c.screenFrame);
    const left = Math.min(...f.map((r) => r.x)), top = Math.min(...f.map((r) => r.y));
    const right = Math.max(...f.map((r) => r.x + r.width));
    const bottom = Math.max(...f.map((r) => r.y + r.height));
    return [left, top, right - left, bottom - top];
  })();
  const colours = await page.evaluate(async ([data, x, y, w, h]) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext("2d");
    g.drawImage(image, 0, 0);
    const seen = new Set();
    for (let py = Math.max(0, y); py < Math.min(image.height, y + h); py += 4) {
      for (let px = Math.max(0, x); px < Math.min(image.width, x + w); px += 4) {
        const [r, gr, b] = g.getImageData(px, py, 1, 1).data;
        seen.add(`${r >> 4},${gr >> 4},${b >> 4}`);
      }
    }
    return seen.size;
  }, [png.toString("base64"), Math.round(x), Math.round(y), Math.round(w), Math.round(h)]);
  if (colours < 20) throw new Error(`only ${colours} colours in the screenshot`);
  console.log(`      screenshot: ${screenshotAt} (${colours} colours)`);
});

// Messages of the app that would tell a file of the later package was taken for missing or
// broken.
const missingFileMessages = /damaged|Failed to load audio|is missing|cannot be loaded|Failed to find free player/;

await check("the first visit shows the app before it fetches the later package", async () => {
  const visit = await browser.newContext({viewport: {width: 390, height: 844}, locale: "en-US"});
  try {
    const p = await visit.newPage();
    const complaints = [];
    p.on("pageerror", (error) => complaints.push(String(error)));
    p.on("console", (m) => { if (missingFileMessages.test(m.text())) complaints.push(m.text()); });
    await p.goto(origin);
    await waitForApp(p);
    await p.waitForFunction(() => window.calcLaterPackage.isIn, null, {timeout});
    const [ready, later] = await p.evaluate(() => [
      performance.getEntriesByName("calc-ready")[0].startTime,
      performance.getEntriesByType("resource").filter((e) => e.name.endsWith("/calc-more.data"))
        .map((e) => e.startTime)]);
    expectEqual(later.length, 1, "fetches of calc-more.data");
    if (!(later[0] > ready)) throw new Error(`calc-more.data asked for at ${later[0]} ms, the app ready at ${ready} ms`);
    expectEqual(complaints, [], "complaints");
  } finally {
    await visit.close();
  }
});

// A page in a Chinese, Japanese or Korean language has its own fonts before the app starts, and
// every glyph of the intro drawn; the other languages' fonts come after the start.
for (const [locale, language] of [["ja-JP", "ja"], ["zh-TW", "zh-Hant"], ["en-US", null]]) {
  await check(`a ${locale} page loads ${language || "no"} CJK fonts before the app starts`, async () => {
    const visit = await browser.newContext({viewport: {width: 390, height: 844}, locale});
    try {
      const p = await visit.newPage();
      const complaints = [];
      p.on("pageerror", (error) => complaints.push(String(error)));
      p.on("console", (m) => { if (missingFileMessages.test(m.text())) complaints.push(m.text()); });
      await p.goto(origin);
      await waitForApp(p);
      await p.waitForFunction(() => window.calcLaterPackage.isIn, null, {timeout});
      await waitForState(p, () => window.calc.state().intro, "the intro");
      const [ready, fetched] = await p.evaluate(() => [
        performance.getEntriesByName("calc-ready")[0].startTime,
        performance.getEntriesByType("resource").map((e) => [e.name.split("/").pop(), e.startTime])
          .filter(([name]) => /^calc-(ja|ko|zh-Hans|zh-Hant)\.data$/.test(name))]);
      const before = fetched.filter(([, at]) => at < ready).map(([name]) => name);
      const after = fetched.filter(([, at]) => at > ready).map(([name]) => name).sort();
      expectEqual(before, language ? [`calc-${language}.data`] : [], "font packages before the start");
      expectEqual(after.length + before.length, 4, "font packages fetched");
      const s = await state(p);
      expectEqual(s.missingGlyphs, "", "glyphs the fonts lack");
      if (language && !/[^\x00-\x7f]/.test(s.intro.text)) throw new Error(`intro text ${s.intro.text}`);
      expectEqual(complaints, [], "complaints");
    } finally {
      await visit.close();
    }
  });
}

await check("a skin chosen before the later package is in is worn once it arrives", async () => {
  const visit = await browser.newContext({viewport: {width: 390, height: 844}, locale: "en-US"});
  try {
    const p = await visit.newPage();
    const complaints = [];
    p.on("pageerror", (error) => complaints.push(String(error)));
    p.on("console", (m) => {
      if (m.type() === "error" || missingFileMessages.test(m.text())) complaints.push(m.text());
    });
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    let asked = false;
    await p.route("**/calc-more.data", async (route) => {
      asked = true;
      await held;
      await route.continue();
    });
    await p.goto(origin);
    await waitForApp(p);
    await skipIntro(p);
    // The keypad's entrance after the intro takes a moment.
    await p.waitForTimeout(1500);
    // Two choices while the package is held back: the later one wins, the first never shows.
    for (const skin of ["Tuffet", "Opal"]) {
      await tapLabel(p, "Menu");
      await waitForState(p, () => window.calc.state().presented.length === 1, "the settings sheet");
      await p.waitForFunction((label) => window.calc.state().elements.some((e) => e.label === label),
                              skin, {timeout});
      // The sheet slides up before its cards take taps where they will rest.
      await p.waitForTimeout(1000);
      await tapLabel(p, skin);
      await waitForCalculator(p);
      await p.waitForTimeout(1000);
      const s = await state(p);
      expectEqual([s.themeId, s.state], ["graphite", "DefaultState"], `after choosing ${skin}`);
    }
    if (!asked) throw new Error("the later package was never asked for");
    release();
    await waitForState(p, () => window.calc.state().themeId === "opal", "the Opal theme");
    await waitForCalculator(p);
    await p.waitForTimeout(1500);
    const s = await state(p);
    expectEqual([s.themeId, s.persistent.currentThemeId], ["opal", "opal"], "theme worn");
    for (const key of ["4", "NumpadMultiply", "5", "Enter"]) await p.keyboard.press(key);
    await waitForState(p, () => window.calc.state().row === "20", "row 20");
    expectEqual(complaints, [], "complaints");
  } finally {
    await visit.close();
  }
});

await check("no script errors on the page", async () => expectEqual(pageErrors, [], "errors"));

await browser.close();
server.close();
const failed = results.filter(([, ok]) => !ok).length;
console.log(`${results.length - failed} of ${results.length} browser checks passed`);
process.exit(failed ? 1 : 0);
