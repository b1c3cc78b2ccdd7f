// The program's picture on the page: the rows the program hands over go onto a
// canvas of the picture's own size (#screen, hidden), which is drawn enlarged
// into the visible one (#view), as large as the stage allows at 4:3.
import { indexedPng } from './png.js';

// The whole-number enlargement of the two-step scaling: at least the final
// size on each axis, so that the browser's smooth step only shrinks.
function sharpIntermediate(source, target) {
  return Math.max(source, source * Math.ceil(target / source));
}

export class Picture {
  constructor() {
    this.screen = document.getElementById('screen');
    this.view = document.getElementById('view');
    this.stage = document.getElementById('stage');
    this.image = null;
    this.shown = null;
  }

  // The picture's rows from `firstRow` on changed; the rest is as before.
  show(rgba, indices, width, height, paletteSize, palette, firstRow, rowCount) {
    this.showAreas(rgba, indices, width, height, paletteSize, palette, [0, firstRow, width, rowCount]);
  }

  // Only the `areas` changed (x, y, width, height each): each pixel less is
  // one the browser neither copies nor enlarges.
  showAreas(rgba, indices, width, height, paletteSize, palette, areas) {
    this.shown = { indices, width, height, paletteSize, palette };
    if (!this.image || this.image.width !== width || this.image.height !== height) {
      this.image = new ImageData(width, height);
      this.screen.width = width;
      this.screen.height = height;
      this.fit();
    }
    const context = this.screen.getContext('2d');
    for (let i = 0; i + 3 < areas.length; i += 4) {
      const [x, y, across, down] = [areas[i], areas[i + 1], areas[i + 2], areas[i + 3]];
      for (let row = y; row < y + down; ++row) {
        const from = (row * width + x) * 4;
        this.image.data.set(rgba.subarray(from, from + across * 4), from);
      }
      context.putImageData(this.image, 0, 0, x, y, across, down);
      this.drawView(y, down, x, across);
    }
  }

  fit() {
    const width = this.stage.clientWidth;
    const height = this.stage.clientHeight;
    const boxWidth = Math.floor(Math.min(width, (height * 4) / 3));
    const boxHeight = Math.floor((boxWidth * 3) / 4);
    if (boxWidth <= 0 || boxHeight <= 0) return;
    this.view.style.width = boxWidth + 'px';
    this.view.style.height = boxHeight + 'px';
    const scale = window.devicePixelRatio || 1;
    const viewWidth = sharpIntermediate(this.screen.width, boxWidth * scale);
    const viewHeight = sharpIntermediate(this.screen.height, boxHeight * scale);
    // A canvas given a size, even its own, is cleared and made anew: the page
    // fits the picture at every resize and layout change, some of them while
    // it starts.
    if (this.view.width === viewWidth && this.view.height === viewHeight) return;
    this.view.width = viewWidth;
    this.view.height = viewHeight;
    this.drawView();
  }

  // The whole-number enlargement of rows [firstRow, firstRow + rowCount), of
  // their columns [firstColumn, firstColumn + columnCount).
  drawView(firstRow = 0, rowCount = this.screen.height, firstColumn = 0, columnCount = this.screen.width) {
    const context = this.view.getContext('2d');
    context.imageSmoothingEnabled = false;
    const across = this.view.width / this.screen.width;
    const down = this.view.height / this.screen.height;
    context.drawImage(this.screen, firstColumn, firstRow, columnCount, rowCount,
                      firstColumn * across, firstRow * down, columnCount * across, rowCount * down);
  }

  toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (this.stage.requestFullscreen) this.stage.requestFullscreen().catch(() => {});
  }

  // Saved as a download named after `program`, numbered from 1 on; resolves
  // with its name, or null when there is no picture yet.
  saveScreenshot(program) {
    if (!this.shown) return Promise.resolve(null);
    const { indices, width, height, paletteSize, palette } = this.shown;
    return indexedPng(indices, width, height, palette.subarray(0, paletteSize * 3)).then((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      this.shotCount = (this.shotCount || 0) + 1;
      link.download = program + '-' + String(this.shotCount).padStart(4, '0') + '.png';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      return link.download;
    });
  }
}
