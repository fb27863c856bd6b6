// The start-up dialog on the page: the program's picture of it on a canvas of its own, shown
// pixel for pixel (a whole number of device pixels each), and the mouse, pen or finger on it
// as the program's pointer records in the dialog's own pixels.

export class DialogCanvas {
  // `post(record)` receives [kind, action, x, y] records.
  constructor(canvas, post) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    this.post = post;
    this.pressed = null; // the pointer that is down, while one is
    canvas.addEventListener('pointerdown', (event) => this.pointer(event, 1));
    canvas.addEventListener('pointermove', (event) => this.pointer(event, 2));
    canvas.addEventListener('pointerup', (event) => this.pointer(event, 3));
    canvas.addEventListener('pointercancel', (event) => this.pointer(event, 3));
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('resize', () => this.fit());
  }

  // `rgba`: width × height RGBA bytes; (x, y): where the dialog's window stands on the page.
  show(rgba, width, height, x, y) {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.fit();
    }
    this.canvas.style.left = `${x}px`;
    this.canvas.style.top = `${y}px`;
    const bytes = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
    this.context.putImageData(new ImageData(bytes, width, height), 0, 0);
  }

  fit() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(ratio));
    this.canvas.style.width = `${(this.canvas.width * scale) / ratio}px`;
    this.canvas.style.height = `${(this.canvas.height * scale) / ratio}px`;
  }

  pointer(event, action) {
    // The main button, a pen's tip or a finger; the others do nothing.
    if (action === 1 && (event.button !== 0 || this.pressed !== null)) return;
    if (action !== 1 && this.pressed !== event.pointerId) return;
    event.preventDefault();
    if (action === 1) {
      this.pressed = event.pointerId;
      this.canvas.setPointerCapture(event.pointerId);
    } else if (action === 3) {
      this.pressed = null;
    }
    const bounds = this.canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - bounds.left) * this.canvas.width) / bounds.width);
    const y = Math.floor(((event.clientY - bounds.top) * this.canvas.height) / bounds.height);
    this.post([3, action, x, y]);
  }
}
