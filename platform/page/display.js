// The display modes in the page, as in the window: sharp (the picture as the
// page draws it), smooth and crt. F9 turns to the next, says so in the notice
// line (controls.js) and never reaches the program; Ctrl+F9 is the volume's. The page's own drawing is left as it is: smooth draws the
// program's screen afresh over it, smoothed all the way, at every frame; crt
// is the style sheet's (page.css), lines darkened over the sharp picture.
(() => {
  const kModes = ['sharp', 'smooth', 'crt'];
  const stage = document.getElementById('stage');
  const view = document.getElementById('view');
  const screen = document.getElementById('screen');
  const smooth = document.createElement('canvas');
  smooth.id = 'smooth';
  view.after(smooth);
  stage.dataset.display = kModes[0];

  function drawSmooth() {
    if (stage.dataset.display !== 'smooth') return;
    // The same box as the sharp picture's, which the page sizes to the stage.
    smooth.style.width = view.style.width;
    smooth.style.height = view.style.height;
    const scale = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(parseFloat(view.style.width || view.width) * scale));
    const height = Math.max(1, Math.round(parseFloat(view.style.height || view.height) * scale));
    if (smooth.width !== width || smooth.height !== height) {
      smooth.width = width;
      smooth.height = height;
    }
    const context = smooth.getContext('2d');
    context.imageSmoothingEnabled = true;
    context.drawImage(screen, 0, 0, width, height);
    requestAnimationFrame(drawSmooth);
  }

  function onKey(e) {
    if (e.code !== 'F9' || e.ctrlKey) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (e.type !== 'keydown' || e.repeat) return;
    stage.dataset.display = kModes[(kModes.indexOf(stage.dataset.display) + 1) % kModes.length];
    window.dispatchEvent(new CustomEvent('page-notice', { detail: 'display: ' + stage.dataset.display }));
  }
  // The mode may also be set from the stored settings (host.js).
  new MutationObserver(drawSmooth).observe(stage, { attributes: true, attributeFilter: ['data-display'] });
  // Caught on the way down, before the page's own key handlers hear it.
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
})();
