// The game's picture: the canvas the program presents its frames on, shown at the largest
// whole multiple of its size that fits the page (in device pixels), crisp and centred on
// black, and the page's full-screen switch.

export class GameCanvas {
  constructor(canvas) {
    this.canvas = canvas;
    // Pages that watch the game (replays, tests) read every frame back.
    this.context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    this.pointerShown = true;
    window.addEventListener('resize', () => this.fit());
    document.addEventListener('fullscreenchange', () => this.fit());
    this.fit();
  }

  // `rgba` is a view of width × height RGBA bytes, copied at once.
  show(rgba, width, height) {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.fit();
    }
    const bytes = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
    this.context.putImageData(new ImageData(bytes, width, height), 0, 0);
  }

  showPointer(shown) {
    this.pointerShown = shown;
    this.canvas.style.cursor = shown ? '' : 'none';
  }

  fit() {
    const ratio = window.devicePixelRatio || 1;
    const { width, height } = this.canvas;
    const scale = Math.max(1, Math.floor(Math.min(
      (window.innerWidth * ratio) / width, (window.innerHeight * ratio) / height)));
    this.canvas.style.width = `${(width * scale) / ratio}px`;
    this.canvas.style.height = `${(height * scale) / ratio}px`;
  }
}

export function isFullScreen() {
  return document.fullscreenElement != null;
}

// Asks for full screen; allowed only shortly after a gesture of the player, and refused
// quietly otherwise (the page then stays as it is).
export function enterFullScreen() {
  const page = document.documentElement;
  if (isFullScreen() || !page.requestFullscreen) return;
  page.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
}

export function toggleFullScreen() {
  if (isFullScreen()) document.exitFullscreen().catch(() => {});
  else enterFullScreen();
}
