// Sound starts with the page's first touch, click or key, as browsers require. SDL asks its audio
// context to resume on the first touchstart, but a touchstart does not count as the player's
// gesture (a touch counts when the finger lifts), so on a phone that first ask is refused and SDL
// does not ask again. Here every gesture that counts asks again while the context is not running;
// until then the game plays on in silence.
(function () {
  function resume() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'].forEach(function (type) {
    document.addEventListener(type, resume, { capture: true, passive: true });
  });
})();
