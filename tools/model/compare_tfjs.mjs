// Runs the original TF.js layers model on a tile and compares it with the converted ONNX model's
// output for the same tile. Pure JavaScript CPU backend, so nothing native is needed.
//
//   node tools/model/compare_tfjs.mjs TFJS_DIR MODEL_JSON INPUT.f32 H W ONNX_OUTPUT.f32 unit|byte
//   node tools/model/compare_tfjs.mjs --golden TFJS_DIR MODEL_JSON OUT.json
//
// TFJS_DIR is a folder where `npm install @tensorflow/tfjs` was run. INPUT.f32 is the ONNX input
// (1 x 3 x H x W, RGB in [0, 1]); ONNX_OUTPUT.f32 is what the converted model returned for it,
// in [0, 1] ("unit") or 0..255 ("byte"). Prints the largest absolute difference on the 0..255 scale.
// --golden writes the expected output of the shipped model for the fixed 16 x 16 test tile.
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const golden = process.argv[2] === '--golden';
const args = process.argv.slice(golden ? 3 : 2);
const [tfjsDir, modelJson, inputPath, hArg, wArg, onnxPath, range] = args;
if (golden ? args.length !== 3 : !['unit', 'byte'].includes(range)) {
  console.error('usage: compare_tfjs.mjs TFJS_DIR MODEL_JSON INPUT.f32 H W ONNX_OUTPUT.f32 unit|byte\n' +
    '       compare_tfjs.mjs --golden TFJS_DIR MODEL_JSON OUT.json');
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(tfjsDir), 'package.json'));
const tf = require('@tensorflow/tfjs');

function readFloats(file) {
  const buf = readFileSync(file);
  return new Float32Array(buf.buffer, buf.byteOffset, buf.byteLength / 4);
}

// tfjs can only fetch over HTTP in Node without tfjs-node; hand it the files from memory.
const doc = JSON.parse(readFileSync(modelJson, 'utf8'));
const weightSpecs = doc.weightsManifest.flatMap((g) => g.weights);
const shards = doc.weightsManifest.flatMap((g) => g.paths)
  .map((p) => readFileSync(path.join(path.dirname(modelJson), p)));
const joined = Buffer.concat(shards);
const weightData = joined.buffer.slice(joined.byteOffset, joined.byteOffset + joined.byteLength);

await tf.setBackend('cpu');
const model = await tf.loadLayersModel(tf.io.fromMemory({
  modelTopology: doc.modelTopology, weightSpecs, weightData,
}));

// NCHW [0, 1] -> NHWC 0..255, as UpscalerJS feeds the model.
function toNhwc255(nchw, H, W) {
  const nhwc = new Float32Array(H * W * 3);
  for (let c = 0; c < 3; ++c)
    for (let i = 0; i < H * W; ++i) nhwc[i * 3 + c] = nchw[c * H * W + i] * 255;
  return nhwc;
}

if (golden) {
  // The test tile: a fixed pattern whose samples k / 256 are exact in every language.
  const N = 16;
  const tile = new Float32Array(3 * N * N);
  for (let c = 0; c < 3; ++c)
    for (let y = 0; y < N; ++y)
      for (let x = 0; x < N; ++x) tile[(c * N + y) * N + x] = ((x * 37 + y * 91 + c * 53) % 256) / 256;
  const out = model.predict(tf.tensor4d(toNhwc255(tile, N, N), [1, N, N, 3]));
  const [, OH, OW, OC] = out.shape;
  const ref = out.dataSync();
  const unit = (v) => Math.min(1, Math.max(0, v / 255));
  const stride = 3;
  const samples = [];
  const sums = [0, 0, 0];
  for (let c = 0; c < OC; ++c)
    for (let y = 0; y < OH; ++y)
      for (let x = 0; x < OW; ++x) {
        const v = unit(ref[(y * OW + x) * OC + c]);
        sums[c] += v;
        if (y % stride === 0 && x % stride === 0) samples.push(Number(v.toFixed(7)));
      }
  writeFileSync(args[2], JSON.stringify({
    about: 'Original TF.js x4 weights on the 16 x 16 tile ((x * 37 + y * 91 + c * 53) % 256) / 256, ' +
      'output in [0, 1] (divided by 255 and clipped); samples every 3rd row and column, ' +
      'channel-major; sums over the whole output per channel',
    input_shape: [1, 3, N, N],
    output_shape: [1, OC, OH, OW],
    stride,
    channel_sums: sums.map((v) => Number(v.toFixed(5))),
    samples,
  }) + '\n');
  console.log(`wrote ${samples.length} samples`);
  process.exit(0);
}

const H = Number(hArg);
const W = Number(wArg);
const nhwc = toNhwc255(readFloats(inputPath), H, W);

const t0 = Date.now();
const out = model.predict(tf.tensor4d(nhwc, [1, H, W, 3]));
const ref = out.dataSync();
const seconds = (Date.now() - t0) / 1000;
const [, OH, OW, OC] = out.shape;

const onnx = readFloats(onnxPath);
if (onnx.length !== OH * OW * OC) {
  console.error(`ONNX output holds ${onnx.length} values, TF.js gave ${out.shape}`);
  process.exit(1);
}
const scale = range === 'unit' ? 255 : 1;
let maxDiff = 0;
let sumDiff = 0;
let lo = Infinity;
let hi = -Infinity;
for (let c = 0; c < OC; ++c) {
  for (let i = 0; i < OH * OW; ++i) {
    let expected = ref[i * OC + c];
    lo = Math.min(lo, expected);
    hi = Math.max(hi, expected);
    // The unit model clips to [0, 1]; compare against the clipped reference.
    if (range === 'unit') expected = Math.min(255, Math.max(0, expected));
    const d = Math.abs(onnx[c * OH * OW + i] * scale - expected);
    maxDiff = Math.max(maxDiff, d);
    sumDiff += d;
  }
}
console.log(`TF.js output ${out.shape.join('x')} in ${seconds.toFixed(2)} s`);
console.log(`max |ONNX - TF.js| = ${maxDiff.toExponential(3)} (0..255 scale), ` +
  `mean ${(sumDiff / onnx.length).toExponential(3)}`);
console.log(`TF.js raw output range ${lo.toFixed(3)} .. ${hi.toFixed(3)}`);
process.exit(maxDiff < 1e-2 ? 0 : 1);
