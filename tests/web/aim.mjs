// Where a player's finger must go for the archer's sight to land on a spot of the screen,
// and where the characters are on a screenshot.
//
// Aiming works like this in the game: the press puts the aim point 3 units up and 6 ahead of
// the archer and remembers the offset from the press's position (seen by the walking camera);
// the drag reads the finger at twice that depth (seen by the aim camera, which the press
// blends in), adds the offset and keeps the aim point inside a window in front of the archer.
// The shot pins what the line from the camera through the aim point meets. The cameras'
// poses come from the level scene; the aim window is the game's own.
import { readFileSync } from "node:fs";

// Relative to the archer, which its landing sets down this far below the road's top; the aim
// point and its window are placed in the world.
const kArcherY = -0.3;
const kAimStart = [0, 3 - kArcherY, 6];
const kAimWindow = { minX: -3.5, maxX: 3.5, minY: -1.5 - kArcherY, maxY: 5 - kArcherY };

const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const add = (a, b, k = 1) => [a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]];

function camera(offset, pitchDegrees, fovDegrees, width, height) {
  const t = (pitchDegrees * Math.PI) / 180;
  return {
    pos: offset,
    forward: [0, -Math.sin(t), Math.cos(t)],
    up: [0, Math.cos(t), Math.sin(t)],
    right: [1, 0, 0],
    tan: Math.tan((fovDegrees * Math.PI) / 360),
    width,
    height,
  };
}

// Screen positions are CSS pixels from the top left, as the page's events give them.
function project(c, world) {
  const d = add(world, c.pos, -1);
  const depth = dot(d, c.forward);
  const aspect = c.width / c.height;
  return [
    (c.width / 2) * (1 + dot(d, c.right) / depth / (c.tan * aspect)),
    (c.height / 2) * (1 - dot(d, c.up) / depth / c.tan),
    depth,
  ];
}

function unproject(c, [x, y], depth) {
  const aspect = c.width / c.height;
  const nx = (x / (c.width / 2) - 1) * c.tan * aspect;
  const ny = (1 - y / (c.height / 2)) * c.tan;
  return add(add(add(c.pos, c.forward, depth), c.right, depth * nx), c.up, depth * ny);
}

/// The level's walking and aiming cameras, relative to the archer, for a page of that size.
export function levelCameras(levelScenePath, width, height) {
  const scene = JSON.parse(readFileSync(levelScenePath, "utf8"));
  const byName = (name) => scene.objects.find((o) => o.name === name);
  const fieldsOf = (o, type) => o.components.find((c) => c.type === type).fields;
  const fov = fieldsOf(byName("Main Camera"), "Camera")._fieldOfView;
  const virtual = (name) => {
    const o = byName(name);
    return camera(fieldsOf(o, "VirtualCamera")._followOffset, o.rotation[0], fov, width, height);
  };
  return { walk: virtual("FollowCamera"), aim: virtual("AimCamera") };
}

/// Where the sight lands on the screen for a press at `press` dragged to `finger`.
export function sightOnScreen(cameras, press, finger) {
  const depth = project(cameras.walk, kAimStart)[2];
  const offset = add(kAimStart, unproject(cameras.walk, press, depth), -1);
  const p = add(unproject(cameras.aim, finger, 2 * depth), offset);
  const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
  const aimPoint = [clamp(p[0], kAimWindow.minX, kAimWindow.maxX), clamp(p[1], kAimWindow.minY, kAimWindow.maxY), kAimStart[2]];
  return project(cameras.aim, aimPoint).slice(0, 2);
}

/// The finger position (on the page) that puts the sight nearest to `target`.
export function fingerFor(cameras, press, target) {
  let best = null;
  for (let y = 0; y <= cameras.aim.height; y += 2) {
    for (let x = 0; x <= cameras.aim.width; x += 2) {
      const s = sightOnScreen(cameras, press, [x, y]);
      const error = Math.hypot(s[0] - target[0], s[1] - target[1]);
      if (!best || error < best.error) best = { finger: [x, y], error };
    }
  }
  return best.finger;
}

/// The characters' clothes on a screenshot (pink dresses, blue shirts), biggest (nearest)
/// first, at their centres in CSS pixels.
export function findCharacters({ width, height, rgba }, pixelRatio) {
  const kinds = {
    dress: (r, g, b) => r > 190 && g < 110 && b > 150,
    shirt: (r, g, b) => b > 190 && r < 100 && g > 70 && g < 170,
  };
  const found = [];
  for (const [kind, looksLike] of Object.entries(kinds)) {
    const mask = new Uint8Array(width * height);
    for (let p = 0; p < width * height; ++p)
      if (looksLike(rgba[4 * p], rgba[4 * p + 1], rgba[4 * p + 2])) mask[p] = 1;
    for (let p = 0; p < mask.length; ++p) {
      if (mask[p] !== 1) continue;
      let n = 0, sx = 0, sy = 0;
      const stack = [p];
      mask[p] = 2;
      while (stack.length) {
        const q = stack.pop();
        const x = q % width, y = (q - x) / width;
        ++n;
        sx += x;
        sy += y;
        for (const [nx, ny] of [[x - 1, y], [x + 1, y], [x, y - 1], [x, y + 1]]) {
          const r = ny * width + nx;
          if (nx >= 0 && nx < width && ny >= 0 && ny < height && mask[r] === 1) {
            mask[r] = 2;
            stack.push(r);
          }
        }
      }
      // Smaller patches are far away or a detail of a face.
      if (n >= 200) found.push({ kind, pixels: n, at: [sx / n / pixelRatio, sy / n / pixelRatio] });
    }
  }
  return found.sort((a, b) => b.pixels - a.pixels);
}
