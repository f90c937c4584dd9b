// node pack_page.mjs PAGE_TEMPLATE GLUE_JS WASM OUT_HTML
// Puts the game's WebAssembly and its script, each gzipped and in base64, into the page,
// so the page is one file that opens from disk or any server. Prints the sizes.
import { readFileSync, writeFileSync } from "node:fs";
import { gzipSync, constants } from "node:zlib";

const [template, glue, wasm, out] = process.argv.slice(2);
if (!out) {
  console.error("usage: node pack_page.mjs PAGE_TEMPLATE GLUE_JS WASM OUT_HTML");
  process.exit(2);
}
const pack = (file) => gzipSync(readFileSync(file), { level: constants.Z_BEST_COMPRESSION });
const wasmGz = pack(wasm);
const jsGz = pack(glue);
const page = readFileSync(template, "utf8")
  .replace("@WASM@", () => wasmGz.toString("base64"))
  .replace("@JS@", () => jsGz.toString("base64"));
writeFileSync(out, page);
const kb = (n) => (n / 1024).toFixed(0) + " KB";
console.log(`heartstring.html: ${kb(Buffer.byteLength(page))} (wasm ${kb(readFileSync(wasm).length)}, ` +
  `gzipped ${kb(wasmGz.length)}; script gzipped ${kb(jsGz.length)})`);
