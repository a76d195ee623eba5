// What the browser tests and the time-to-interactive figures share: chromium with software
// WebGL, and waiting on and tapping the app through window.calc.
import {chromium} from "playwright-core";

export const timeout = 90_000;

const chromiumOptions = {
  executablePath: process.env.CALC_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  // Root in CI has no sandbox; software WebGL through SwiftShader.
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
         "--ignore-gpu-blocklist"],
};

export function launchChromium() {
  return chromium.launch(chromiumOptions);
}

// A browser with a profile on disk in `folder`, as a person's is (a fresh context counts as
// incognito, where nothing installs).
export function launchChromiumProfile(folder, contextOptions = {}) {
  return chromium.launchPersistentContext(folder, {...chromiumOptions, ...contextOptions});
}

export const state = (page) => page.evaluate(() => window.calc.state());
export const readoutText = (s) => (s.readout || []).join(" ");
export async function waitForState(page, predicate, what, arg) {
  try {
    await page.waitForFunction(predicate, arg, {timeout, polling: 100});
  } catch (error) {
    const s = await state(page).catch(() => null);
    throw new Error(`${what} never came; state: ${JSON.stringify(s && {state: s.state,
      readout: s.readout, row: s.row, presented: s.presented, keypadVisible: s.keypadVisible})}`);
  }
}
export async function waitForApp(page) {
  await page.waitForFunction(() => window.calc && window.calc.ready, null, {timeout});
}
export async function waitForCalculator(page) {
  await waitForState(page, () => {
    const s = window.calc.state();
    return s.state === "DefaultState" && s.keypadVisible && s.presented.length === 0;
  }, "the calculator");
}
// The middle of what shows of the element: a card half out of a scrolling row is tapped where
// a user sees it.
export function centerOf(s, label, viewport = {width: Infinity, height: Infinity}) {
  const element = s.elements.find((e) => e.label === label);
  if (!element) throw new Error(`no element "${label}" in ${s.elements.map((e) => e.label)}`);
  const [x, y, w, h] = element.frame;
  const middle = (from, size, limit) => (Math.max(from, 0) + Math.min(from + size, limit)) / 2;
  return [middle(x, w, viewport.width), middle(y, h, viewport.height)];
}
export async function tapLabel(page, label) {
  const [x, y] = centerOf(await state(page), label, page.viewportSize() || undefined);
  await page.mouse.click(x, y);
}

// The first run: the intro's skip button while its video plays, then a tap hands over to the
// calculator.
export async function skipIntro(page) {
  const hasSkip = () => window.calc.state().elements.some((e) => e.label === "Skip");
  const pastVideo = () => (window.calc.state().intro || {}).video === null;
  if (!(await page.evaluate(pastVideo))) {
    await page.waitForFunction(hasSkip, null, {timeout: 3000, polling: 100}).catch(() => {});
  }
  if (await page.evaluate(hasSkip)) await tapLabel(page, "Skip");
  await page.waitForTimeout(1500);
  const size = page.viewportSize();
  await page.mouse.click(size.width / 2, size.height / 2);
  await waitForCalculator(page);
}

// The page's intro video element, as [currentTime, paused, muted], or null without one.
export const videoElement = (page) => page.evaluate(() => {
  const video = document.querySelector("video.calc-video");
  return video && [video.currentTime, video.paused, video.muted];
});
// Waits until the intro's video has played past `seconds` with a picture shown, by the state
// dump and by the page's element.
export async function waitForIntroVideoAt(page, seconds) {
  await waitForState(page, (at) => {
    const video = (window.calc.state().intro || {}).video;
    const element = document.querySelector("video.calc-video");
    return video && video.playing && video.hasPicture && video.time > at && element &&
           element.currentTime > at;
  }, `the intro video past ${seconds} s`, seconds);
}
