// The page shell: loads the program, hands it the page (Module.vrokPage: the game's canvas,
// the keys, the start-up dialog, the music and the pace of presents) and shows each moment
// of the page: loading, dialog, playing, ended (or failed, when the browser cannot run it).
//
// Hooks for pages and tools that drive the program (replays, tests):
//   window.vrok                the page object: state, presents, module, canvas, keys, sound,
//                              hooks; there from the start, its module once it is loaded.
//   ?replay in the URL         the shell imports ./replay.js and awaits its
//                              setUp(vrok, new URLSearchParams(location.search)) before the
//                              program starts. setUp may switch the program's clock to virtual
//                              time with vrok.module._vrok_use_virtual_clock(msPerPresent): the
//                              clock then moves by that step at every present (and by 1 ms at
//                              each idle poll of a wait), and presents are no longer paced to
//                              60 a second.
//   vrok.hooks.afterPresent    optional async (index) => ...: awaited after every present
//                              (index counts from 0) before the program goes on. The canvas
//                              holds that frame; keys given now with vrok.keys.inject(vk, down)
//                              reach the message pump of the next present.
//                              Module.vrokAfterPresent is taken as well, when it is set.
//   vrok.hooks.idle            optional async () => ...: awaited while the program waits on
//                              its clock (the loading line); with virtual time once after each
//                              present, before the first idle poll.
//   'vrok:state' events        dispatched on window at every change of state (detail: state).
// Nothing needs a gesture of the player: without one the music stays silent and full screen
// is not asked for, and everything else runs the same.

import { GameCanvas, enterFullScreen, isFullScreen, toggleFullScreen } from './canvas.js';
import { Pacer, nextTurn } from './clock.js';
import { DialogCanvas } from './dialog.js';
import { mirrorWrittenFiles } from './files.js';
import { Keys } from './keys.js';
import { Sound } from './sound.js';

const $ = (id) => document.getElementById(id);

const input = [];        // records for the program, oldest first
let inputArrived = null; // resolves a wait for input

function post(record) {
  input.push(record);
  if (inputArrived) {
    inputArrived();
    inputArrived = null;
  }
}

const vrok = {
  state: 'loading',
  presents: 0,
  module: null,
  canvas: new GameCanvas($('game')),
  dialog: new DialogCanvas($('dialog'), post),
  keys: null,
  sound: new Sound(),
  hooks: { afterPresent: null, idle: null },
};
vrok.keys = new Keys(post, () => toggleFullScreen());
window.vrok = vrok;

function setState(state) {
  if (vrok.state === state) return;
  vrok.state = state;
  vrok.keys.active = state !== 'ended' && state !== 'failed';
  document.body.dataset.state = state;
  window.dispatchEvent(new CustomEvent('vrok:state', { detail: state }));
}

// A gesture of the player lets the music be heard.
for (const kind of ['pointerdown', 'keydown'])
  window.addEventListener(kind, () => vrok.sound.unlock());

$('fullscreen').addEventListener('click', (event) => {
  toggleFullScreen();
  event.currentTarget.blur();
});
$('again').addEventListener('click', () => location.reload());

const pacer = new Pacer();

// What the program calls (through imports.js).
const page = {
  sound: vrok.sound,

  showFrame(rgba, width, height) {
    vrok.canvas.show(rgba, width, height);
    if (vrok.state === 'loading' || vrok.state === 'dialog') setState('playing');
  },

  // `paced` is false while the program runs on virtual time.
  async framePresented(index, paced) {
    vrok.presents = index + 1;
    const hook = vrok.hooks.afterPresent ?? vrok.module?.vrokAfterPresent;
    if (hook) await hook(index);
    if (paced) await pacer.presented();
    else await nextTurn();
  },

  async idle() {
    if (vrok.hooks.idle) await vrok.hooks.idle();
    await nextTurn();
  },

  takeInput(capacity) {
    return input.splice(0, capacity);
  },

  size() {
    return [window.innerWidth, window.innerHeight];
  },

  showPointer(shown) {
    vrok.canvas.showPointer(shown);
  },

  messageBox(caption, text) {
    console.warn(`${caption}: ${text}`);
    const box = $('box');
    box.querySelector('h2').textContent = caption;
    box.querySelector('p').textContent = text;
    box.hidden = false;
    vrok.keys.active = false;
    const ok = box.querySelector('button');
    ok.focus();
    return new Promise((resolve) => {
      ok.addEventListener('click', () => {
        box.hidden = true;
        vrok.keys.active = true;
        ok.blur();
        resolve();
      }, { once: true });
    });
  },

  showDialog(rgba, width, height, x, y) {
    vrok.dialog.show(rgba, width, height, x, y);
    setState('dialog');
  },

  waitInput(milliseconds) {
    if (input.length > 0) return nextTurn();
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        inputArrived = null;
        resolve();
      }, milliseconds);
      inputArrived = () => {
        clearTimeout(timer);
        resolve();
      };
    });
  },

  closeDialog(result) {
    if (vrok.state === 'dialog') setState('loading');
    // The Go! that ended the dialog was the player's gesture: sound and full screen may start.
    if (result > 0) {
      vrok.sound.unlock();
      enterFullScreen();
    }
  },
};

function fail(reason) {
  console.error(`vrok: ${reason}`);
  $('failure').textContent = reason;
  setState('failed');
}

async function run() {
  let createVrok;
  try {
    ({ default: createVrok } = await import('./vrok.js'));
  } catch (error) {
    fail(`the program could not be loaded (${error})`);
    return;
  }
  const module = await createVrok({
    vrokPage: page,
    preRun: [(m) => mirrorWrittenFiles(m.FS)],
    onAbort: (reason) => fail(`the program stopped (${reason})`),
  }).catch((error) => fail(`the program could not start (${error})`));
  if (!module) return;
  vrok.module = module;

  const params = new URLSearchParams(location.search);
  if (params.has('replay')) {
    try {
      const { setUp } = await import('./replay.js');
      await setUp(vrok, params);
    } catch (error) {
      fail(`the replay mode could not be set up (${error})`);
      return;
    }
  }

  let exitCode;
  try {
    exitCode = await module.ccall('main', 'number', [], [], { async: true });
  } catch (error) {
    fail(`the program stopped (${error})`);
    return;
  }
  vrok.exitCode = exitCode;
  if (isFullScreen()) document.exitFullscreen().catch(() => {});
  setState('ended');
  $('again').focus();
}

run();
