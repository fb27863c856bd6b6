// The music: one audio context for the page, and each tracker module the program loads
// played by libopenmpt in an audio worklet (the chiptune3 player). Browsers let a context run
// only after a gesture of the player; until then it is open but silent, and `unlock` (called
// from such a gesture) lets it run. Every player's output passes an analyser on its way out,
// so that a test can hear whether anything plays.

import { ChiptuneJsPlayer } from './chiptune3/chiptune3.js';

export class Sound {
  constructor() {
    this.context = null;
    this.analyser = null;
    this.running = false;
    this.modules = new Map(); // the program's handle → { bytes, repeat, player }
  }

  // Opens the output at `rate` (or the device's own rate); answers the rate, 0 when the
  // browser has no audio.
  open(rate) {
    if (this.context) return 0;
    try {
      try {
        this.context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
      } catch {
        this.context = new AudioContext({ latencyHint: 'interactive' });
      }
    } catch (error) {
      console.warn(`vrok: no audio output (${error})`);
      this.context = null;
      return 0;
    }
    this.analyser = this.context.createAnalyser();
    this.analyser.fftSize = 2048;
    this.analyser.connect(this.context.destination);
    return this.context.sampleRate;
  }

  close() {
    for (const handle of [...this.modules.keys()]) this.freeModule(handle);
    if (this.context) this.context.close().catch(() => {});
    this.context = null;
    this.analyser = null;
  }

  // Lets the context run; to be called from a gesture of the player (or at any time in a
  // browser that allows sound without one).
  unlock() {
    if (this.context && this.context.state !== 'closed') this.context.resume().catch(() => {});
  }

  loadModule(handle, bytes, repeat) {
    this.modules.set(handle, { bytes, repeat, player: null });
  }

  freeModule(handle) {
    const module = this.modules.get(handle);
    if (!module) return;
    this.modules.delete(handle);
    if (module.player) {
      module.player.stop();
      module.player.gain.disconnect();
    }
  }

  // Plays a module from its beginning. The worklet loads asynchronously: the module starts
  // once it is ready, paused if the output was stopped meanwhile.
  playModule(handle) {
    const module = this.modules.get(handle);
    if (!module || module.player || !this.context) return;
    const player = new ChiptuneJsPlayer({
      context: this.context,
      repeatCount: module.repeat ? -1 : 0,
    });
    module.player = player;
    player.gain.connect(this.analyser);
    player.onError((error) => console.error(`vrok: the music player failed (${error.type})`));
    player.onInitialized(() => {
      if (this.modules.get(handle) !== module) return;
      player.play(module.bytes.buffer.slice(0));
      if (!this.running) player.pause();
    });
  }

  // The output runs (true) or stands still, every module keeping its place.
  run(running) {
    this.running = running;
    for (const module of this.modules.values()) {
      if (!module.player) continue;
      if (running) module.player.unpause();
      else module.player.pause();
    }
  }

  // The loudest sample of what the output plays now (0 for silence).
  level() {
    if (!this.analyser) return 0;
    const samples = new Float32Array(this.analyser.fftSize);
    this.analyser.getFloatTimeDomainData(samples);
    return samples.reduce((peak, value) => Math.max(peak, Math.abs(value)), 0);
  }
}
