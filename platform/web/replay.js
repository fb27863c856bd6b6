// The page's replay mode (index.html?replay=1), for tools/web-replay, which drives the page in
// a browser and provides the functions vrokReplayFrame, vrokReplayKeys, vrokReplayDialog,
// vrokReplayEnd (and, for the page's two other jobs, vrokReplayNumbers and vrokReplayBench)
// on the window. The run is the headless backend's: the clock is virtual; after each
// present the page hands the tool that presentation's transcript line (built by the program
// from its own state) and waits while the tool reads the canvas and sends, as browser key
// events, the keys of the next presentation; the keys of the loading wait are sent at its
// first poll (and the next presentation's after them: the wait's messages pump takes them,
// where the headless backend would hand them to that presentation's pump, with the same
// keys down at its end); the run stops as a user closing the window stops it.
//
// Settings from the address: ms (virtual milliseconds per present), maxPresents (-1: none),
// gameFrames (0: none), waitKeys (1: the tool has keys for the loading wait); or
// randomNumbers=N (hand over the generator's first N numbers, no run) or benchFrames=N and
// benchRepetitions=R (time the game frame, no run).

function number(params, name, fallback) {
  const value = params.get(name);
  return value === null || value === '' || !Number.isFinite(Number(value)) ? fallback : Number(value);
}

function toolCall(name, ...args) {
  const call = window[name];
  if (typeof call !== 'function') throw new Error(`replay mode without its tool (${name})`);
  return call(...args);
}

function bytesToBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// What the tool reads from the page.
function pageView(vrok) {
  const module = vrok.module;
  return {
    // The picture on the game's canvas, before the page scales it: RGBA bytes.
    readFrame() {
      const canvas = document.getElementById('game');
      const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      return { width: image.width, height: image.height, rgba: bytesToBase64(image.data) };
    },
    // Where control `id` of the start-up dialog is on the page, in CSS pixels; null when it is
    // not shown.
    controlBox(id) {
      const canvas = document.getElementById('dialog');
      if (vrok.state !== 'dialog' || !canvas) return null;
      const out = module._malloc(16);
      try {
        if (!module._vrok_replay_control_box(id, out)) return null;
        const [x, y, width, height] = module.HEAP32.subarray(out >> 2, (out >> 2) + 4);
        const bounds = canvas.getBoundingClientRect();
        const scaleX = bounds.width / canvas.width;
        const scaleY = bounds.height / canvas.height;
        return {
          x: bounds.left + x * scaleX,
          y: bounds.top + y * scaleY,
          width: width * scaleX,
          height: height * scaleY,
        };
      } finally {
        module._free(out);
      }
    },
  };
}

export async function setUp(vrok, params) {
  const module = vrok.module;
  window.vrokReplay = pageView(vrok);

  // Jobs instead of a run: the page hands over what was asked and the program never starts.
  const randomNumbers = number(params, 'randomNumbers', 0);
  const benchFrames = number(params, 'benchFrames', 0);
  if (randomNumbers > 0 || benchFrames > 0) {
    if (randomNumbers > 0)
      await toolCall('vrokReplayNumbers', module.UTF8ToString(module._vrok_replay_random_numbers(randomNumbers)));
    else
      await toolCall('vrokReplayBench',
        String(module._vrok_replay_time_game_frames(benchFrames, number(params, 'benchRepetitions', 5))));
    await new Promise(() => {}); // the tool closes the page
  }

  const maxPresents = number(params, 'maxPresents', 100000);
  const gameFrames = number(params, 'gameFrames', 0);
  let waitKeys = number(params, 'waitKeys', 0) !== 0;
  let presented = 0;
  let status = 0; // the code the tool stopped the run with, if it did
  let keysAfterWait = null; // a presentation whose keys wait for the loading wait's
  module._vrok_use_virtual_clock(number(params, 'ms', 16.667));

  vrok.hooks.afterPresent = async (index) => {
    presented += 1;
    const line = module.UTF8ToString(module._vrok_replay_frame_line(index));
    const stop = module._vrok_replay_stop_due(maxPresents, gameFrames) !== 0;
    const stopCode = await toolCall('vrokReplayFrame', index, line);
    if (stopCode && !status) status = stopCode;
    if (stop || stopCode) {
      module._vrok_replay_close();
    } else if (line.includes('"phase": "loading"')) {
      // The loading wait comes first, and its first poll would take these keys ahead of
      // the wait's own: they are sent after those.
      keysAfterWait = index + 1;
    } else {
      await toolCall('vrokReplayKeys', index + 1);
    }
  };
  // The first poll of a wait once a frame is shown: the loading wait's keys, then those of
  // the presentation after it.
  vrok.hooks.idle = async () => {
    if (presented === 0) return;
    if (waitKeys) {
      waitKeys = false;
      await toolCall('vrokReplayKeys', -1);
    }
    if (keysAfterWait !== null) {
      const when = keysAfterWait;
      keysAfterWait = null;
      await toolCall('vrokReplayKeys', when);
    }
  };

  // Message boxes are answered at once, as by a user pressing OK, and recorded.
  const page = module.vrokPage;
  const showBox = page.messageBox.bind(page);
  page.messageBox = (caption, text) => {
    module.ccall('vrok_replay_message_box', null, ['string', 'string'], [caption, text]);
    const answered = showBox(caption, text);
    document.querySelector('#box button').click();
    return answered;
  };

  window.addEventListener('vrok:state', (event) => {
    if (event.detail === 'dialog') toolCall('vrokReplayDialog');
    if (event.detail === 'ended')
      toolCall('vrokReplayEnd', module.UTF8ToString(module._vrok_replay_end_line(status || vrok.exitCode)));
  });
}
