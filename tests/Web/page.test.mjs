// The page in headless Chromium with a phone's screen: it draws the start menu, plays by touch, wins a
// level by autoplay, keeps progress and settings over a reload, and pauses in a hidden tab.
//   node --test page.test.mjs   (VENNOR_PAGE: the built page folder; CHROMIUM: the browser)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { serve } from "./server.mjs";

const pageFolder = process.env.VENNOR_PAGE;
const outFolder = process.env.VENNOR_WEB_OUT || join(pageFolder, "..", "web-tests");
const phone = { width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };

let server, browser, context;

before(async () => {
  await mkdir(outFolder, { recursive: true });
  server = await serve(pageFolder);
  const args = ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-default-apps",
    "--disable-sync", "--no-first-run", "--metrics-recording-only", "--disable-breakpad",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true, args });
  // One profile for the whole run, so IndexedDB survives reloads as on a phone.
  context = browser.defaultBrowserContext();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function open(query = "") {
  const page = await context.newPage();
  await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
  page.log = [];
  page.on("console", (m) => page.log.push(m.text()));
  page.on("pageerror", (e) => page.log.push("page error: " + e.message));
  await page.goto(server.url + query, { waitUntil: "load" });
  await page.bringToFront();
  return page;
}

const status = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._vennor_status())));

async function waitFor(page, what, check, seconds) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    const message = await page.evaluate(() => document.getElementById("message").textContent);
    if (message && (await page.evaluate(() => document.getElementById("message").className)) === "")
      assert.fail(`the page stopped: ${message}\n${page.log.slice(-20).join("\n")}`);
    last = await page.evaluate(() => window.vennorFirstFrameMs !== undefined)
      ? await status(page) : undefined;
    if (last && check(last)) return last;
    await new Promise((r) => setTimeout(r, 200));
  }
  assert.fail(`${what} did not happen in ${seconds} s; last status ${JSON.stringify(last)}\n` +
    page.log.slice(-30).join("\n"));
}

// The canvas's pixels, summarised in the page: how many distinct colours, how bright, which colours.
async function pixels(page) {
  return page.evaluate(() => {
    const source = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = source.width; copy.height = source.height;
    const g = copy.getContext("2d");
    g.drawImage(source, 0, 0);
    const data = g.getImageData(0, 0, copy.width, copy.height).data;
    const colours = new Map();
    for (let i = 0; i < data.length; i += 4 * 7) {
      const key = ((data[i] >> 3) << 10) | ((data[i + 1] >> 3) << 5) | (data[i + 2] >> 3);
      colours.set(key, (colours.get(key) || 0) + 1);
    }
    const samples = data.length / 4 / 7;
    const common = [...colours.entries()].filter(([, n]) => n > samples * 0.002)
      .map(([k]) => [(k >> 10) << 3, ((k >> 5) & 31) << 3, (k & 31) << 3]);
    return { width: copy.width, height: copy.height, distinct: colours.size, common };
  });
}

test("the page fills the phone's screen and draws the start menu", async () => {
  const page = await open("?seed=1");
  const s = await waitFor(page, "the start menu", (s) => s.state === "PreGame" && s.frames > 20, 60);
  assert.equal(s.focused, true);
  const canvas = await page.evaluate(() => [document.getElementById("canvas").width,
    document.getElementById("canvas").height]);
  assert.deepEqual(canvas, [Math.round(412 * 2.6), Math.round(915 * 2.6)], "the canvas has the device's pixels");
  await page.screenshot({ path: join(outFolder, "start-menu.png") });
  const p = await pixels(page);
  assert.ok(p.distinct > 40, `the frame has ${p.distinct} colours: blank or nearly so`);
  // The interface draws white text and icons; the scene has more than one strong colour.
  const white = p.common.some(([r, g, b]) => r > 230 && g > 230 && b > 230);
  assert.ok(white, `no white interface pixels among ${JSON.stringify(p.common)}`);
  assert.ok(p.common.length >= 4, `only ${p.common.length} colours cover the frame`);
  const firstFrame = await page.evaluate(() => window.vennorFirstFrameMs);
  console.log(`first frame drawn ${firstFrame.toFixed(0)} ms after the page started`);
  await page.close();
});

test("a touch-and-hold drives the police vehicle", async () => {
  const page = await open("?seed=2");
  // The first touch starts the chase only once the opening cut scene has made the level startable.
  await waitFor(page, "a startable level", (s) => s.state === "PreGame" && s.startable, 60);
  // A finger down on the road (below the menu's buttons), held.
  await page.touchscreen.touchStart(206, 560);
  const driving = await waitFor(page, "driving", (s) => s.state === "InGame" && s.speed > 0.5, 20);
  await new Promise((r) => setTimeout(r, 1500));
  const held = await status(page);
  await page.touchscreen.touchEnd();
  assert.ok(held.distance > driving.distance, `the police vehicle did not move on: ${driving.distance} -> ${held.distance}`);
  await page.close();
});

test("autoplay wins a level, and a reload keeps the level reached and the settings", async () => {
  let page = await open("?seed=3");
  const start = await waitFor(page, "the start menu", (s) => s.state === "PreGame" && s.frames > 5, 60);
  await page.close();
  page = await open("?autoplay&levels=1&seed=3");
  await waitFor(page, "the autoplay's page", (s) => s.frames > 5, 60);
  // The sound effects switch, set through the page as the settings panel's toggle sets it.
  const flushes = await page.evaluate(() => window.vennorFlushes || 0);
  await page.evaluate(() => Module.ccall("vennor_toggle_setting", "number", ["string"], ["SoundEffectsSetting"]));
  const changed = await status(page);
  const won = await waitFor(page, "a won level", (s) => s.played >= 1, 200);
  assert.equal(won.wins, 1, "the autoplay lost its level");
  // The game quits after its level; its last commit is then copied into IndexedDB.
  await page.waitForFunction((n) => (window.vennorFlushes || 0) > n, { timeout: 10000 }, flushes);
  await new Promise((r) => setTimeout(r, 500));
  // The page opened again, as a player's reload or a new visit: without the autoplay option.
  await page.goto(server.url + "?seed=3", { waitUntil: "load" });
  const again = await waitFor(page, "the start menu after the reload", (s) => s.state === "PreGame" && s.frames > 5, 60);
  assert.equal(again.level, won.level, "the level reached was lost over the reload");
  assert.ok(again.level > start.level, `no level was reached: ${start.level} -> ${again.level}`);
  assert.equal(again.soundEffects, changed.soundEffects, "the settings were lost over the reload");
  assert.notEqual(changed.soundEffects, start.soundEffects, "the setting did not change");
  await page.close();
});

test("a hidden tab pauses the game", async () => {
  const page = await open("?seed=4");
  await waitFor(page, "the start menu", (s) => s.state === "PreGame" && s.frames > 20, 60);
  await page.touchscreen.touchStart(206, 560);
  await waitFor(page, "driving", (s) => s.state === "InGame", 20);
  await page.touchscreen.touchEnd();
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const hidden = await waitFor(page, "the pause", (s) => !s.focused && s.paused, 5);
  await new Promise((r) => setTimeout(r, 700));
  const later = await status(page);
  assert.equal(later.distance, hidden.distance, "the chase went on in the hidden tab");
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const back = await waitFor(page, "the focus back", (s) => s.focused, 5);
  assert.equal(back.paused, true, "the game resumed by itself; the player resumes it");
  await page.close();
});
