// The browser page's tests: node tests/web/run.mjs BUILD_WEB_DIR NATIVE_PROGRAM
// BUILD_WEB_DIR holds heartstring.html and src/app/heartstring-node.js; NATIVE_PROGRAM is the
// desktop program, whose headless save the node build must match byte for byte.
// Each test plays the real page from its file in headless chromium (SwiftShader's WebGL 2).
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { promisify } from "node:util";

import { fingerFor, findCharacters, levelCameras } from "./aim.mjs";
import { gameState, launch, openGame, phone, waitForState } from "./browser.mjs";
import { decodePng } from "./png.mjs";

const [buildDir, nativeProgram] = process.argv.slice(2).map((p) => p && resolve(p));
if (!buildDir || !nativeProgram) {
  console.error("usage: node tests/web/run.mjs BUILD_WEB_DIR NATIVE_PROGRAM");
  process.exit(2);
}
const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const pageFile = join(buildDir, "heartstring.html");
const nodeGame = join(buildDir, "src/app/heartstring-node.js");
const pageUrl = (query = "") => pathToFileURL(pageFile).href + query;
// Where a failing test leaves its last picture of the page.
const failures = join(buildDir, "web-test-failures");

let chrome;
let scratch;
before(async () => {
  for (const file of [pageFile, nodeGame, nativeProgram])
    assert.ok(existsSync(file), `${file} is missing: build it first`);
  rmSync(failures, { recursive: true, force: true });
  scratch = mkdtempSync(join(tmpdir(), "heartstring-web-tests-"));
  chrome = await launch();
});
after(async () => {
  await chrome?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function keepShot(page, name) {
  if (page.isClosed()) return;
  mkdirSync(failures, { recursive: true });
  await page.screenshot({ path: join(failures, `${name}.png`) }).catch(() => {});
}

async function keepShotOnFailure(page, name, body) {
  try {
    return await body();
  } catch (e) {
    await keepShot(page, name);
    throw e;
  }
}

// Runs `body(open)` on a fresh phone (its own storage); on failure keeps a screenshot.
async function onPhone(name, body) {
  const context = await chrome.browser.newContext(phone);
  const pages = [];
  try {
    await body(async (url) => {
      const page = await openGame(context, url);
      pages.push(page);
      return page;
    });
    for (const page of pages) assert.deepEqual(page.errors, [], "the page threw");
  } catch (e) {
    if (pages.length) await keepShot(pages.at(-1), name);
    throw e;
  } finally {
    await context.close();
  }
}

function distinctColours(png) {
  const colours = new Set();
  for (let i = 0; i < png.rgba.length; i += 4) colours.add(png.rgba.readUInt32BE(i));
  return colours.size;
}

// The two runs of the same game, native and under node, start at once: they need no browser.
const sameGame = { seed: 1, frames: 3000 };
const run = promisify(execFile);
let headlessSaves;
before(() => {
  const play = async (label, program, args) => {
    const dir = join(scratch, label);
    mkdirSync(dir);
    await run(program, [...args, "--bot", "--seed", String(sameGame.seed), "--frames", String(sameGame.frames),
      "--save-dir", dir], { maxBuffer: 64 << 20 });
    return readFileSync(join(dir, "LocalSave.es3"));
  };
  headlessSaves = Promise.all([
    play("native", nativeProgram, ["--headless"]),
    play("node", process.execPath, ["--no-experimental-fetch", nodeGame]),
  ]);
  headlessSaves.catch(() => {});  // awaited by its test
});

test("the page opens from its file and draws the level", () =>
  onPhone("opens", async (open) => {
    const opened = Date.now();
    const page = await open(pageUrl());
    const firstFrameMs = await page.evaluate(() => window.heartstringFirstFrameMs);
    console.log(`# first frame drawn ${Math.round(firstFrameMs)} ms after opening the file ` +
      `(${Date.now() - opened} ms by the test's clock)`);
    // The splash fades out over the first frames.
    await page.waitForSelector("#splash", { state: "detached" });
    const state = await waitForState(page, (s) => s.frame >= 10, 30000, "ten frames");
    assert.ok(state.texts.includes("ROUND 1"), `the HUD shows ${JSON.stringify(state.texts)}`);
    const shot = decodePng(await page.screenshot());
    assert.equal(shot.width, 780, "the canvas is drawn at the phone's pixel density");
    const colours = distinctColours(shot);
    assert.ok(colours > 2000, `the page shows only ${colours} colours`);
  }));

test("a touch drag and release on a character pins a rope to it", () =>
  onPhone("touch", async (open) => {
    // Two fixed frames per drawn frame: between the picture the aim is taken from and the
    // release, the level moves little however fast the browser draws.
    const page = await open(pageUrl("?steps=2"));
    const touch = await page.context().newCDPSession(page);
    const finger = (type, at) =>
      touch.send("Input.dispatchTouchEvent", { type, touchPoints: at ? [{ x: at[0], y: at[1], id: 1 }] : [] });
    const cameras = levelCameras(join(repo, "resources/Scenes/Level.json"), phone.viewport.width, phone.viewport.height);
    const press = [195, 650];
    // A rope end names the collider it pins: a bone of a character's body, or the road.
    const onCharacter = (name) => name !== "" && name !== "Ground";
    const pinned = (s) => s.ropes.some((r) => onCharacter(r.first) || onCharacter(r.second));
    // The archer has landed and walks toward the first couples.
    await waitForState(page, (s) => s.frame >= 200, 60000, "the archer's landing");
    // The characters dance, and the archer walks on while it aims: should the sight meet the
    // ground beside a character, aim again, at the other of the two nearest.
    const tries = [];
    for (let attempt = 0; attempt < 3; ++attempt) {
      await finger("touchStart", press);
      // The press blends the aim camera in.
      const aimFrom = (await gameState(page)).frame;
      await waitForState(page, (s, from) => s.frame >= from + 28, 20000, "the aim camera", aimFrom);
      const seen = findCharacters(decodePng(await page.screenshot()), phone.deviceScaleFactor);
      const seenAt = (await gameState(page)).frame;
      assert.ok(seen.length > 0, "no character on the screen");
      const target = seen[attempt % Math.min(2, seen.length)];
      const to = fingerFor(cameras, press, target.at);
      for (let i = 1; i <= 2; ++i)
        await finger("touchMove", [press[0] + ((to[0] - press[0]) * i) / 2, press[1] + ((to[1] - press[1]) * i) / 2]);
      const moved = (await gameState(page)).frame;
      await waitForState(page, (s, from) => s.frame > from, 20000, "the drag", moved);
      await finger("touchEnd");
      const released = (await gameState(page)).frame;
      // The arrow flies for 0.2 s before the rope pins.
      const state = await waitForState(page, (s, from) => s.frame >= from + 20, 20000, "the shot", released);
      tries.push({ aimedAt: target, seenAt, released, ropes: state.ropes });
      if (pinned(state)) {
        console.log(`# pinned ${JSON.stringify(state.ropes)} on try ${attempt + 1}, released ` +
          `${released - seenAt} frames after the picture it aimed by`);
        return;
      }
    }
    assert.fail(`no rope end pinned a character: ${JSON.stringify(tries)}`);
  }));

// The bot's win and the reload share one phone: the reload reads what the win stored.
let winner;
test("the bot plays level 1 to its win panel", { timeout: 150000 }, async () => {
  const context = await chrome.browser.newContext(phone);
  winner = { context };
  // Sixty fixed frames per drawn frame: the panel stays a second before the bot goes on.
  const page = (winner.page = await openGame(context, pageUrl("?bot&seed=1&steps=60")));
  const started = Date.now();
  const state = await keepShotOnFailure(page, "bot-win", () =>
    waitForState(page, (s) => s.texts.includes("LEVEL COMPLETE"), 120000, "the win panel"));
  console.log(`# level 1 won at frame ${state.frame}, ${Date.now() - started} ms after the first frame`);
  assert.ok(state.texts.includes("NEXT"), `the panel shows ${JSON.stringify(state.texts)}`);
  const hearts = state.texts.find((t) => /^\+\d+$/.test(t));
  assert.ok(hearts && Number(hearts.slice(1)) > 0, `no hearts on the panel: ${JSON.stringify(state.texts)}`);
  winner.hearts = Number(hearts.slice(1));
  assert.deepEqual(page.errors, [], "the page threw");
});

test("a reload keeps the level reached and the hearts banked", async () => {
  assert.ok(winner?.hearts, "needs the bot's win above");
  const { page, hearts } = winner;
  try {
    const saved = () => page.evaluate(() => {
      const path = "/save/LocalSave.es3";
      return Module.FS.analyzePath(path).exists ? JSON.parse(Module.FS.readFile(path, { encoding: "utf8" })).values : {};
    });
    const before = await saved();
    assert.equal(before.current_level?.value, 2, `the save after the win: ${JSON.stringify(before)}`);
    assert.equal(before.money?.value, hearts, `the save after the win: ${JSON.stringify(before)}`);
    // The win's copy into IndexedDB is under way; the reload must not lose it.
    await page.reload();
    await page.waitForFunction(() => window.heartstringFirstFrameMs !== undefined, null, { timeout: 60000 });
    const after = await saved();
    assert.equal(after.current_level?.value, 2, `the save after a reload: ${JSON.stringify(after)}`);
    assert.equal(after.money?.value, hearts, `the save after a reload: ${JSON.stringify(after)}`);
    const hud = await waitForState(page, (s) => s.texts.includes("ROUND 2"), 30000, "ROUND 2 on the HUD");
    assert.ok(hud.texts.includes(String(hearts)), `the HUD after a reload: ${JSON.stringify(hud.texts)}`);
    assert.deepEqual(page.errors, [], "the page threw");
  } catch (e) {
    await keepShot(page, "reload");
    throw e;
  } finally {
    await winner.context.close();
  }
});

test("hiding the page pauses the frames and the sound; showing it resumes them", async () => {
  const context = chrome.windowContext;
  const page = await openGame(context, pageUrl());
  try {
    const audio = () => page.evaluate(() => ({ state: Module.heartstringAudio.ctx.state, time: Module.heartstringAudio.ctx.currentTime }));
    // Browsers start sound on the first touch or click.
    await page.mouse.click(195, 700);
    await page.waitForFunction(() => Module.heartstringAudio.ctx.state === "running", null, { timeout: 10000 });
    const shownFrame = (await gameState(page)).frame;
    await waitForState(page, (s, from) => s.frame > from + 2, 20000, "frames while shown", shownFrame);

    const cdp = await context.newCDPSession(page);
    const { windowId } = await cdp.send("Browser.getWindowForTarget");
    const windowState = (state) => cdp.send("Browser.setWindowBounds", { windowId, bounds: { windowState: state } });
    await windowState("minimized");
    // A hidden page draws no animation frames: poll on a timer.
    await page.waitForFunction(() => document.hidden, null, { polling: 100, timeout: 10000 });
    await page.waitForFunction(() => Module.heartstringAudio.ctx.state === "suspended", null, { polling: 100, timeout: 10000 });
    const hiddenFrame = (await gameState(page)).frame;
    const hiddenAudio = await audio();
    await page.waitForTimeout(1000);
    assert.equal((await gameState(page)).frame, hiddenFrame, "frames ran while the page was hidden");
    assert.deepEqual(await audio(), hiddenAudio, "the sound ran while the page was hidden");

    await windowState("normal");
    await page.waitForFunction(() => !document.hidden, null, { polling: 100, timeout: 10000 });
    await waitForState(page, (s, from) => s.frame > from + 2, 20000, "frames after showing the page", hiddenFrame);
    await page.waitForFunction((t) => Module.heartstringAudio.ctx.state === "running" &&
      Module.heartstringAudio.ctx.currentTime > t, hiddenAudio.time, { timeout: 10000 });
    assert.deepEqual(page.errors, [], "the page threw");
  } finally {
    await page.close();
  }
});

test("the game under node saves exactly what the native program saves", async () => {
  const [native, node] = await headlessSaves;
  assert.ok(native.length > 0);
  assert.ok(node.equals(native), `after ${sameGame.frames} frames of seed ${sameGame.seed}:\n` +
    `native:\n${native}\nnode:\n${node}`);
});
