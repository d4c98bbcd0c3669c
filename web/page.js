// What the GLUT layer needs of the page that Emscripten's HTML5 API does
// not give. What the floor page does alike it takes from common.js, which
// the build puts ahead of this in the page.

mergeInto(LibraryManager.library, {
  createContext__deps: ['$orvexGl'],
  createContext: function(width, height) {
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    // No antialiasing or alpha, so that each pixel is the one drawn; the
    // viewer asks for no depth buffer.
    var gl = canvas.getContext('webgl',
        {antialias: false, alpha: false, depth: false, stencil: false});
    return gl && orvexGl.start(gl) ? 1 : 0;
  },

  setTitle: function(title) {
    document.title = UTF8ToString(title);
  },

  writeLine: function(error, text, length) {
    (error ? err : out)(UTF8ToString(text, length));
  },

  markFirstFrame: function(step) {
    // User Timing marks, which the page reports to the benchmark
    // (web/orvex.html) and nothing else reads.
    performance.mark(['first frame asked', 'first frame begun', 'first frame drawn'][step]);
  },

  listenToCanvas: function() {
    var canvas = Module['canvas'];
    // Where the pointer is on this canvas.
    function at(event) {
      return orvexCommon.at(canvas, event);
    }

    // Each button's press and release, told from the buttons held before
    // and after each event: pointer events give the first press and the
    // last release as pointerdown and pointerup, and the others as moves.
    // Both browsers lose the last release of a chord that ends outside the
    // window (docs/web-faults.md); the next event's buttons tell it, and
    // it is given then, so that no button stays held.
    var buttonOf = [[1, 0], [4, 1], [2, 2], [8, 3], [16, 4]]; // event.buttons' bit, event.button
    var held = 0, over = false;
    // Nothing scrolls the page while the pointer is over the canvas or a
    // drag goes on: Firefox scrolls it under a notch when the page is too
    // busy to answer its wheel listener in time, and Chromium under a notch
    // outside the window, which no listener is given; the canvas would
    // move under the pointer. Elsewhere the wheel scrolls the page.
    // Set only when it changes: a style set, even to what it was, has the
    // browser work out the page's style and layout again before the next
    // frame, which the canvas's picture then waits for.
    var still = null;
    function keepStill() {
      var overflow = held !== 0 || over ? 'hidden' : '';
      if (overflow !== still)
        document.documentElement.style.overflow = still = overflow;
    }
    canvas.addEventListener('pointerenter', function() { over = true; keepStill(); });
    canvas.addEventListener('pointerleave', function() { over = false; keepStill(); });
    function buttons(event) {
      var where = at(event);
      buttonOf.forEach(function(pair) {
        var bit = pair[0];
        if (((event.buttons & bit) !== 0) === ((held & bit) !== 0))
          return;
        held ^= bit;
        _onButton(pair[1], (held & bit) !== 0, where[0], where[1]);
      });
      keepStill();
    }

    // Each move as it comes (orvexCommon.moveEvent).
    var lastX = null, lastY = null;
    function moved(event) {
      buttons(event);
      var where = at(event);
      // The browser also sends a move where the pointer stood still (as
      // the capture begins); X reports only where it went.
      if (where[0] === lastX && where[1] === lastY)
        return;
      lastX = where[0];
      lastY = where[1];
      _onMotion(where[0], where[1], held);
    }

    canvas.addEventListener('pointerdown', function(event) {
      // A drag that leaves the canvas goes on to its release.
      canvas.setPointerCapture(event.pointerId);
      buttons(event);
    });
    canvas.addEventListener('pointerup', buttons);
    canvas.addEventListener(orvexCommon.moveEvent, moved);
    canvas.addEventListener('pointermove', buttons);
    // No menu on the right button, no autoscroll or paste on the middle,
    // no going back or forward on the side buttons, no text selected.
    ['mousedown', 'mouseup', 'auxclick', 'contextmenu'].forEach(function(type) {
      canvas.addEventListener(type, function(event) { event.preventDefault(); });
    });
    // wheelDelta, not deltaY (orvexCommon.notch). But Firefox gives
    // notches that come together as one event whose wheelDelta says one
    // and whose delta is their sum (docs/web-faults.md): there the delta
    // counts them, in units of what one notch has been seen to give, in
    // that unit (deltaMode) and on that axis.
    var oneNotch = {};
    function wheelDelta(legacy, delta, axis, mode) {
      if (Math.abs(legacy) !== orvexCommon.notch || delta === 0)
        return legacy;
      var key = axis + mode, size = Math.abs(delta);
      if (!(oneNotch[key] <= size))
        oneNotch[key] = size;
      return legacy * Math.max(1, Math.round(size / oneNotch[key]));
    }
    // Over the canvas, and anywhere during a drag: a drag's notch outside
    // the window goes to the page, not the canvas, and would scroll it.
    // Each axis's whole notches go to the GLUT layer, which gives each as
    // X does.
    var notchesX = orvexCommon.notchCounter(), notchesY = orvexCommon.notchCounter();
    window.addEventListener('wheel', function(event) {
      if (event.target !== canvas && held === 0)
        return;
      event.preventDefault();
      var where = at(event);
      _onWheel(notchesX(wheelDelta(event.wheelDeltaX | 0, event.deltaX, 'x', event.deltaMode)),
               notchesY(wheelDelta(event.wheelDeltaY | 0, event.deltaY, 'y', event.deltaMode)),
               where[0], where[1]);
    }, {passive: false, capture: true});
  },

  frameDrawn: function() {
    if (/[?&]frames(&|$)/.test(location.search))
      console.debug('frame drawn');
  },
});
