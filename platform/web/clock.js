// The page's pace: the program presents 60 frames a second whatever the display's refresh
// rate, each present due one period after the one before. A present held up briefly (the
// browser was busy elsewhere) keeps the rhythm: the next ones follow without waiting until
// they are on time again, so the game keeps its speed. One that is further behind starts a
// new rhythm from now instead of rushing a long run of frames: a slow machine gets a slower
// game, never a skipped step.

const period = 1000 / 60;
// How many periods behind the game may fall and still catch up: a quarter of a second.
const catchUpLimit = 15;

// Resolves as soon as the browser has had a turn (no 4 ms clamp as with timers).
export function nextTurn() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}

function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

export class Pacer {
  constructor() {
    this.due = null; // when the next present may be shown, performance.now() time
  }

  // Called after each present: waits until the next one is due.
  async presented() {
    const now = performance.now();
    let due = (this.due ?? now) + period;
    if (due < now - catchUpLimit * period) due = now;
    this.due = due;
    await nextTurn();
    for (;;) {
      const left = due - performance.now();
      if (left <= 0) return;
      if (left > 2) await sleep(left - 1.5);
      else await nextTurn();
    }
  }
}
