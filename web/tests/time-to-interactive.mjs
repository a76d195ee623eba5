// Time to interactive of the web app, in milliseconds from the start of navigation to the frame
// where the keypad takes input, for a returning visitor (files in the service worker's cache,
// the app record stored), as the median of N runs, each in a fresh browser profile. Prints one
// line per run and `time_to_interactive: median_ms=X runs=N`; also the first visit's time to
// the app's first frame.
//   node time-to-interactive.mjs [SITE_FOLDER] [RUNS]
import {dirname, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import {serveSite} from "./server.mjs";
import {launchChromium, skipIntro, timeout, waitForApp} from "./page-support.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] || resolve(here, "../../build-web/site"));
const runs = Number(process.argv[3] || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Waits in the page, frame by frame, for the keypad; answers the page's clock then.
const keypadReadyAt = (page) => page.evaluate(() => new Promise((done) => {
  const look = () => {
    try {
      const s = window.calc && window.calc.ready && window.calc.state();
      if (s && s.state === "DefaultState" && s.keypadVisible) return done(performance.now());
    } catch (e) {
    }
    requestAnimationFrame(look);
  };
  look();
}));

const server = await serveSite(site);
const origin = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
const returning = [], firstFrames = [];
for (let run = 0; run < runs; ++run) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}});
  const page = await context.newPage();
  await page.goto(origin);
  await waitForApp(page);
  firstFrames.push(await page.evaluate(() => performance.now()));
  await skipIntro(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload({waitUntil: "commit", timeout});
  const ms = await keypadReadyAt(page);
  returning.push(ms);
  // Where the time went: the program and the first package in, the app's first frame asked for,
  // its launch screen gone (the keypad follows after the launch's own delay).
  const steps = await page.evaluate(() => {
    const at = (name) => {
      const mark = performance.getEntriesByName(name)[0];
      return mark ? Math.round(mark.startTime) : -1;
    };
    const loaded = (file) => {
      const entry = performance.getEntriesByType("resource").find((e) => e.name.endsWith("/" + file));
      return entry ? Math.round(entry.responseEnd) : -1;
    };
    return `wasm_in=${loaded("calc.wasm")} data_in=${loaded("calc.data")} ` +
           `ready=${at("calc-ready")} launched=${at("calc-launched")}`;
  });
  console.log(`run ${run + 1}: first visit first_frame_ms=${firstFrames[run].toFixed(0)} ` +
              `returning time_to_interactive_ms=${ms.toFixed(0)} (${steps})`);
  await context.close();
}
await browser.close();
server.close();
console.log(`first_visit: median_first_frame_ms=${median(firstFrames).toFixed(0)} runs=${runs}`);
console.log(`time_to_interactive: median_ms=${median(returning).toFixed(0)} runs=${runs}`);
