// The program's clock, which stands still while the tab is hidden, and the
// timer the program's sleeps wait on.

// A timer that is not clamped when chained, where the browser has one.
export function delay(ms) {
  const wait = Math.max(0, ms);
  if (globalThis.scheduler && scheduler.postTask) return scheduler.postTask(() => {}, { delay: wait });
  return new Promise((resolve) => setTimeout(resolve, wait));
}

// Milliseconds since the page started, less the time it spent hidden.
export class ProgramClock {
  constructor() {
    this.origin = performance.now();
    this.stoppedAt = document.hidden ? this.origin : null;
    this.waiters = [];
    document.addEventListener('visibilitychange', () => (document.hidden ? this.stop() : this.go()));
  }
  now() { return (this.stoppedAt ?? performance.now()) - this.origin; }
  running() { return this.stoppedAt === null; }
  stop() { if (this.stoppedAt === null) this.stoppedAt = performance.now(); }
  go() {
    if (this.stoppedAt === null) return;
    this.origin += performance.now() - this.stoppedAt;
    this.stoppedAt = null;
    this.waiters.splice(0).forEach((wake) => wake());
  }
  whenRunning() { return new Promise((resolve) => this.waiters.push(resolve)); }
}
