// For the tests only: keeps every sample the page's sound puts out, with the
// audio clock's frame it begins at, and hands them over when asked. Nothing
// loads it unless a test asks the page to keep its sound.
const kChunk = 48000;

class OutputTap extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.port.onmessage = () => {
      const kept = this.chunks.map((c) => ({ frame: c.frame, samples: c.samples.slice(0, c.length) }));
      this.port.postMessage({ kept });
    };
  }

  process(inputs) {
    const input = inputs[0][0];
    const count = input ? input.length : 128;
    let chunk = this.chunks[this.chunks.length - 1];
    if (!chunk || chunk.length + count > kChunk || chunk.frame + chunk.length !== currentFrame) {
      chunk = { frame: currentFrame, samples: new Float32Array(kChunk), length: 0 };
      this.chunks.push(chunk);
    }
    // An input with nothing playing into it has no channels: silence.
    if (input) chunk.samples.set(input, chunk.length);
    chunk.length += count;
    return true;
  }
}

registerProcessor('output-tap', OutputTap);
