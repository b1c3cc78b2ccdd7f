// Plays the blocks of samples the program sends, in order, and silence when it
// has sent none. With a test hook it keeps everything it received, with where
// each block begins on the program's clock.
class BlockPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.kept = null;
    this.muted = false;
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.samples) {
        // Muted, the samples still keep their place in time, as silence.
        if (this.muted) message.samples.fill(0);
        this.blocks.push(message.samples);
        if (this.kept) this.kept.push({ samples: message.samples, atMs: message.atMs });
      } else if (message.muted !== undefined) {
        this.muted = message.muted;
        if (this.muted) this.blocks.forEach((block) => block.fill(0));
      } else if (message.keep) {
        this.kept = [];
      } else if (message.report) {
        this.port.postMessage({ kept: this.kept || [] });
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.blocks.length) {
      const block = this.blocks[0];
      const n = Math.min(out.length - i, block.length - this.offset);
      out.set(block.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      if (this.offset === block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, i);
    for (let c = 1; c < outputs[0].length; ++c) outputs[0][c].set(out);
    return true;
  }
}

registerProcessor('block-player', BlockPlayer);
