// The tones in a run of samples: where sound is on, and the pitch of each run
// of it from the spacing of its rising zero crossings.
const kBlockMs = 1;
const kLoud = 0.03;
const kShortestMs = 20;
const kShortestPieceMs = 12;
const kGapMs = 30;
const kEdgeMs = 5;

function loudBlocks(samples, perBlock) {
  const loud = [];
  for (let at = 0; at + perBlock <= samples.length; at += perBlock) {
    let sum = 0;
    for (let i = at; i < at + perBlock; ++i) sum += samples[i] * samples[i];
    loud.push(Math.sqrt(sum / perBlock) > kLoud);
  }
  return loud;
}

function pitch(samples, first, last, rate) {
  const crossings = [];
  for (let i = first + 1; i < last; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) crossings.push(i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));
  }
  if (crossings.length < 3) return 0;
  return ((crossings.length - 1) * rate) / (crossings[crossings.length - 1] - crossings[0]);
}

// [{ startMs, lengthMs, hz }] in order. Pieces of sound less than kGapMs apart
// are one tone broken by a gap in the stream (a stalled page); its pitch is
// that of its longest piece.
export function toneRuns(samples, rate) {
  const tones = [];
  for (const piece of soundPieces(samples, rate)) {
    const last = tones[tones.length - 1];
    if (last && piece.startMs - (last.startMs + last.lengthMs) < kGapMs) {
      if (piece.lengthMs > last.longestMs) Object.assign(last, { hz: piece.hz, longestMs: piece.lengthMs });
      last.lengthMs = piece.startMs + piece.lengthMs - last.startMs;
    } else {
      tones.push({ ...piece, longestMs: piece.lengthMs });
    }
  }
  return tones.filter((t) => t.lengthMs >= kShortestMs).map(({ startMs, lengthMs, hz }) => ({ startMs, lengthMs, hz }));
}

function soundPieces(samples, rate) {
  const perBlock = Math.round((rate * kBlockMs) / 1000);
  const loud = loudBlocks(samples, perBlock);
  const runs = [];
  for (let b = 0; b < loud.length; ) {
    if (!loud[b]) { ++b; continue; }
    let end = b;
    while (end < loud.length && loud[end]) ++end;
    const lengthMs = (end - b) * kBlockMs;
    if (lengthMs >= kShortestPieceMs) {
      const edge = Math.round((kEdgeMs * rate) / 1000);
      runs.push({ startMs: b * kBlockMs, lengthMs, hz: pitch(samples, b * perBlock + edge, end * perBlock - edge, rate) });
    }
    b = end;
  }
  return runs;
}
