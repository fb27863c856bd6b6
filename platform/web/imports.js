// The functions the page offers the program, declared once here and nowhere else (see
// web_backend.h for what each does). Each forwards to the page object that shell.js hands
// the program as Module.vrokPage; those that wait return a promise that Asyncify waits on
// while the browser runs.

mergeInto(LibraryManager.library, {
  vrok_page_show_frame: function (rgba, width, height) {
    Module.vrokPage.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },

  vrok_page_frame_presented__deps: ['$Asyncify'],
  vrok_page_frame_presented: function (index, paced) {
    return Asyncify.handleAsync(() => Module.vrokPage.framePresented(index, paced !== 0));
  },

  vrok_page_idle__deps: ['$Asyncify'],
  vrok_page_idle: function () {
    return Asyncify.handleAsync(() => Module.vrokPage.idle());
  },

  vrok_page_take_input: function (records, capacity) {
    const taken = Module.vrokPage.takeInput(capacity);
    for (let i = 0; i < taken.length; ++i)
      HEAP32.set(taken[i], (records >> 2) + i * 4);
    return taken.length;
  },

  vrok_page_size: function (width, height) {
    const size = Module.vrokPage.size();
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
  },

  vrok_page_show_pointer: function (shown) {
    Module.vrokPage.showPointer(shown !== 0);
  },

  vrok_page_message_box__deps: ['$Asyncify'],
  vrok_page_message_box: function (caption, text) {
    const shownCaption = UTF8ToString(caption);
    const shownText = UTF8ToString(text);
    return Asyncify.handleAsync(() => Module.vrokPage.messageBox(shownCaption, shownText));
  },

  vrok_page_show_dialog: function (rgba, width, height, x, y) {
    Module.vrokPage.showDialog(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                               x, y);
  },

  vrok_page_wait_input__deps: ['$Asyncify'],
  vrok_page_wait_input: function (milliseconds) {
    return Asyncify.handleAsync(() => Module.vrokPage.waitInput(milliseconds));
  },

  vrok_page_close_dialog: function (result) {
    Module.vrokPage.closeDialog(result);
  },

  vrok_sound_open: function (rate) {
    return Module.vrokPage.sound.open(rate);
  },

  vrok_sound_close: function () {
    Module.vrokPage.sound.close();
  },

  vrok_sound_load_module: function (handle, bytes, size, repeat) {
    Module.vrokPage.sound.loadModule(handle, HEAPU8.slice(bytes, bytes + size), repeat !== 0);
  },

  vrok_sound_free_module: function (handle) {
    Module.vrokPage.sound.freeModule(handle);
  },

  vrok_sound_play_module: function (handle) {
    Module.vrokPage.sound.playModule(handle);
  },

  vrok_sound_run: function (running) {
    Module.vrokPage.sound.run(running !== 0);
  },
});
