// Hands the pages to the service worker beside them, which keeps the build's
// files for play with no network. Where the browser has none, or refuses it
// (a page not served over HTTPS nor from this machine), the pages still play,
// with the network.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js')
    .catch((e) => console.warn('The pages cannot be kept for offline play: ' + e));
}
