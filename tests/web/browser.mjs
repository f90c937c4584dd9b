// Debian's chromium, headless, driven through playwright-core over the DevTools protocol.
// The browser is started here rather than by playwright so that its own first window (the
// default context, which playwright leaves without its focus emulation) can be minimised:
// that is the one way a headless page becomes hidden.
import { spawn } from "node:child_process";
import { accessSync, constants, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import { chromium } from "playwright-core";

// WebGL 2 on the CPU, and nothing that reaches the network or changes behind the tests' back.
export const chromiumArgs = [
  "--enable-unsafe-swiftshader",
  "--use-angle=swiftshader",
  "--ignore-gpu-blocklist",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

/// A phone: 390 x 844 CSS pixels at twice the density, with touch.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM to its program)");
}

/// Starts chromium and connects. `close()` ends the browser and removes its profile.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "heartstring-chromium-"));
  const args = ["--headless", "--remote-debugging-port=0", `--user-data-dir=${profile}`,
    "--window-size=390,844", ...chromiumArgs, "about:blank"];
  // Chromium refuses its sandbox to root (containers, CI).
  if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
  const proc = spawn(findChromium(), args, { stdio: ["ignore", "ignore", "pipe"] });
  const endpoint = await new Promise((ok, fail) => {
    let text = "";
    const timer = setTimeout(() => fail(new Error("chromium did not start:\n" + text)), 30000);
    proc.stderr.on("data", (chunk) => {
      text += chunk;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    });
    proc.on("exit", (code) => {
      clearTimeout(timer);
      fail(new Error(`chromium exited (${code}):\n${text}`));
    });
  });
  proc.stderr.resume();
  const browser = await chromium.connectOverCDP(endpoint, { noDefaults: true });
  return {
    browser,
    /// The browser's own window: the only page that can be hidden.
    windowContext: browser.contexts()[0],
    async close() {
      await browser.close().catch(() => {});
      proc.kill();
      await new Promise((done) => (proc.exitCode !== null ? done() : proc.once("exit", done)));
      // Its helper processes may still be writing their last files into the profile.
      try {
        rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      } catch (e) {
        console.warn(`# the browser's profile ${profile} stays: ${e.message}`);
      }
    },
  };
}

/// The game's state: {frame, texts on screen, ropes: [{first, second}]}.
export function gameState(page) {
  return page.evaluate(() =>
    globalThis.Module && Module._heartstring_state ? JSON.parse(Module.UTF8ToString(Module._heartstring_state())) : null);
}

/// Waits until `predicate(state, arg)` holds and returns that state. The predicate runs in the
/// page after every animation frame, so a state that lasts one drawn frame is not missed; it
/// sees nothing of the test's scope but `arg`.
export async function waitForState(page, predicate, timeoutMs, what, arg = null) {
  try {
    const handle = await page.waitForFunction(([source, arg]) => {
      if (!globalThis.Module || !Module._heartstring_state) return false;
      const state = JSON.parse(Module.UTF8ToString(Module._heartstring_state()));
      return (0, eval)(source)(state, arg) ? state : false;
    }, [predicate.toString(), arg], { polling: "raf", timeout: timeoutMs });
    return await handle.jsonValue();
  } catch (e) {
    if (e.name !== "TimeoutError") throw e;
    throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}; the game's state: ` +
      JSON.stringify(await gameState(page).catch(() => null)));
  }
}

/// Opens the page and waits for its first drawn frame. Uncaught errors of the page are
/// gathered in `page.errors`.
export async function openGame(context, url, timeoutMs = 60000) {
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.heartstringFirstFrameMs !== undefined, null, { timeout: timeoutMs });
  return page;
}
