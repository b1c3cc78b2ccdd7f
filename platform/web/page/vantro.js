// Starts a program on its page: loads PROGRAM.js, the program built as
// WebAssembly, with the page's side of the backend (host.js) as Module.web,
// and says so on the page when it cannot.
import { Host } from './host.js';

function showFailure(text) {
  const message = document.getElementById('message');
  message.textContent = text;
  message.hidden = false;
  document.getElementById('view').hidden = true;
}

export function startProgram(program) {
  if (typeof WebAssembly !== 'object') {
    showFailure('This browser cannot run WebAssembly, which the game needs.');
    return;
  }
  const host = new Host(program, new URLSearchParams(location.search).has('test'));
  // Until the program runs, any failure is a failure to load: a missing or
  // broken file, or a browser without what the program needs.
  let running = false;
  const failedToLoad = (why) => {
    if (!running) showFailure('The game could not be loaded: ' + why);
  };
  window.addEventListener('unhandledrejection', (e) => failedToLoad(String(e.reason)));
  window.addEventListener('error', (e) => failedToLoad(e.message));
  window.Module = {
    onRuntimeInitialized: () => (running = true),
    web: host,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => showFailure('The game could not start: ' + what),
  };
  const script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = () => showFailure('The game could not be loaded: ' + program + '.js is missing.');
  document.body.appendChild(script);
}
