// Starts a program on its page: loads PROGRAM.js and PROGRAM.wasm, the program
// built as WebAssembly, with the page's side of the backend (host.js) as
// Module.web, and says so on the page, in the player's words, when it cannot.
// What went wrong in detail goes to the console only: the toolchain's own
// texts are for developers.
import { Host } from './host.js';

const kMissing = 'a file is missing.';
const kDamaged = 'a file is damaged.';
const kUnreachable = 'the network could not be reached.';
const kAgain = ' Reload to try again.';

function showFailure(text) {
  const message = document.getElementById('message');
  message.textContent = text;
  message.hidden = false;
  document.getElementById('view').hidden = true;
}

// The program's WebAssembly, fetched and compiled here rather than by the
// toolchain's loader, so that a missing file and a damaged one are told apart,
// and from the start, while the toolchain's script is still read: on a slow
// phone that is 40 ms.
async function compile(url) {
  let response;
  try {
    response = await fetch(url, { credentials: 'same-origin' });
  } catch (e) {
    throw new Error(kUnreachable, { cause: e });
  }
  if (!response.ok) throw new Error(kMissing, { cause: `${url}: HTTP ${response.status}` });
  try {
    return await WebAssembly.compile(await response.arrayBuffer());
  } catch (e) {
    throw new Error(kDamaged, { cause: e });
  }
}

async function instantiate(compiled, imports) {
  const module = await compiled;
  try {
    return { instance: await WebAssembly.instantiate(module, imports), module };
  } catch (e) {
    throw new Error(kDamaged, { cause: e });
  }
}

export function startProgram(program) {
  if (typeof WebAssembly !== 'object') {
    showFailure('This browser cannot run WebAssembly, which the game needs.');
    return;
  }
  const compiled = compile(program + '.wasm');
  // Told when the program asks for it, not before.
  compiled.catch(() => {});
  document.body.dataset.program = program;
  const address = new URLSearchParams(location.search);
  const host = new Host(program, address.has('test'), address.has('tap'));
  // The first failure is the one the player is told of: an abort after it only
  // repeats it in the toolchain's words.
  let running = false;
  let failed = false;
  const fail = (text, detail) => {
    if (detail !== undefined) console.error(detail);
    if (failed) return;
    failed = true;
    showFailure(text);
  };
  // Until the program runs, any failure is a failure to load: a missing or
  // broken file, or a browser without what the program needs.
  const failedToLoad = (why, detail) => {
    if (!running) fail('The game could not be loaded: ' + why + kAgain, detail);
  };
  window.addEventListener('unhandledrejection', (e) => failedToLoad(kDamaged, e.reason));
  window.addEventListener('error', (e) => failedToLoad(kDamaged, e.message));
  window.Module = {
    onRuntimeInitialized: () => (running = true),
    web: host,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    instantiateWasm: (imports, receive) => {
      instantiate(compiled, imports).then(
        (result) => receive(result.instance, result.module),
        (e) => failedToLoad(e.message, e.cause));
      return {};
    },
    onAbort: (what) => (running ? fail('The game stopped on an error.' + kAgain, what)
                                : failedToLoad(kDamaged, what)),
  };
  const script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = () => failedToLoad(kMissing, program + '.js could not be fetched');
  document.body.appendChild(script);
}
