// The README's picture of the page: node tests/web/screenshot.mjs BUILD_WEB_DIR OUT.png [FRAME]
// A phone-sized headless chromium plays level 1 with the bot (seed 1) and takes the screen
// once the game has run FRAME frames (by default one where a rope holds a man and the sight is on a woman).
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { launch, openGame, phone, waitForState } from "./browser.mjs";

const [buildDir, out, frameArg] = process.argv.slice(2);
if (!buildDir || !out) {
  console.error("usage: node tests/web/screenshot.mjs BUILD_WEB_DIR OUT.png [FRAME]");
  process.exit(2);
}
const frame = Number(frameArg ?? 640);
const chrome = await launch();
try {
  const context = await chrome.browser.newContext(phone);
  const url = pathToFileURL(join(resolve(buildDir), "heartstring.html")).href + "?bot&seed=1&steps=4";
  const page = await openGame(context, url);
  const state = await waitForState(page, (s, n) => s.frame >= n, 300000, `frame ${frame}`, frame);
  await page.screenshot({ path: out });
  console.log(`${out}: frame ${state.frame}, ${JSON.stringify(state.ropes)}`);
} finally {
  await chrome.close();
}
