// The page's replay mode (index.html?replay=1), for tools/web-replay: the settings read from
// the address, and the meeting points with the tool. The tool, driving the browser, provides
// the functions vrokReplayKeys, vrokReplayFrame, vrokReplayDialog, vrokReplayEnd and
// vrokReplayNumbers on the window; each wait of the program (replay_web.cpp) awaits one.
(function () {
  'use strict';
  const params = new URLSearchParams(window.location.search);
  const active = params.get('replay') === '1';

  function toolCall(name, ...args) {
    const call = window[name];
    if (typeof call !== 'function') throw new Error(`replay mode without its tool (${name})`);
    return call(...args);
  }

  // The canvas the program presents on (320 × 240, before any scaling by the page).
  function screenCanvas() {
    if (window.Module && window.Module.canvas) return window.Module.canvas;
    return document.querySelector('canvas');
  }

  function bytesToBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  window.vrokReplay = {
    active,
    // A numeric setting; NaN when absent.
    number(name) {
      const value = params.get(name);
      return value === null || value === '' ? NaN : Number(value);
    },
    keyLocks: (params.get('keyLocks') || '')
      .split(',')
      .filter((part) => part !== '')
      .map(Number),
    keys: (when) => toolCall('vrokReplayKeys', when),
    frame: (index, line) => toolCall('vrokReplayFrame', index, line),
    numbers: (text) => toolCall('vrokReplayNumbers', text),
    bench: (text) => toolCall('vrokReplayBench', text),
    dialogShown: () => toolCall('vrokReplayDialog'),
    end: (line) => toolCall('vrokReplayEnd', line),
    // The picture on the canvas as the player sees it, before scaling: RGBA bytes.
    readFrame() {
      const canvas = screenCanvas();
      const context = canvas.getContext('2d');
      const image = context.getImageData(0, 0, canvas.width, canvas.height);
      return { width: image.width, height: image.height, rgba: bytesToBase64(image.data) };
    },
    // Where a control of the start-up dialog is on the page, in CSS pixels.
    controlBox(id) {
      const box = window.vrokDialogControlBox ? window.vrokDialogControlBox(id) : null;
      return box ? { x: box.x, y: box.y, width: box.width, height: box.height } : null;
    },
  };
})();
