// The files the program writes in the browser live in memory; the lines it adds to a text file
// (the sound system's log) appear on the browser's console as the file holds them, each time
// the program closes the file.

export function mirrorWrittenFiles(fileSystem) {
  const printed = new Map(); // path → characters already shown
  const O_TRUNC = 0o1000;
  const open = fileSystem.open;
  fileSystem.open = function (path, flags) {
    const stream = open.apply(this, arguments);
    // Emptied on opening: what it holds from now on is new.
    if (typeof flags === 'number' && (flags & O_TRUNC) !== 0) printed.set(stream.path, 0);
    return stream;
  };
  const close = fileSystem.close;
  fileSystem.close = function (stream) {
    const path = stream.path;
    const writing = (stream.flags & 3) !== 0; // O_WRONLY or O_RDWR
    const result = close.apply(this, arguments);
    if (writing && path) show(path);
    return result;
  };

  function show(path) {
    let text;
    try {
      text = fileSystem.readFile(path, { encoding: 'utf8' });
    } catch {
      return;
    }
    let from = printed.get(path) ?? 0;
    if (text.length < from) from = 0; // the file was cut short meanwhile
    const end = text.lastIndexOf('\n') + 1;
    if (end <= from) return;
    for (const line of text.slice(from, end - 1).split('\n')) console.log(line);
    printed.set(path, end);
  }
}
