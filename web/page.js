// What the GLUT layer needs of the page that Emscripten's HTML5 API does
// not give. What the floor page does alike it takes from common.js, which
// the build puts ahead of this in orvex.js.

mergeInto(LibraryManager.library, {
  createContext__deps: ['$Browser'],
  createContext: function() {
    // No antialiasing or alpha, so that each pixel is the one drawn; the
    // viewer asks for no depth buffer.
    return Browser.createContext(Module['canvas'], true, true,
        {antialias: false, alpha: false, depth: false, stencil: false}) ? 1 : 0;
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
    function keepStill() {
      document.documentElement.style.overflow = held !== 0 || over ? 'hidden' : '';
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
    // One notch a click of the wheel in every engine, whatever its deltas,
    // the window's size, the page's zoom or the pixel ratio. wheelDelta
    // counts clicks, not deltaY, whose size per click differs: WebKit's
    // grows with the window's height, Firefox's pixels with the zoom.
    // A click's wheelDelta is 120 in Firefox and WebKit, and in Chromium,
    // which gives it in CSS pixels, 120 at 100% zoom and 120 / zoom at
    // another. So a click is the smallest wheelDelta seen on that axis
    // since devicePixelRatio (which a zoom changes in Chromium) last
    // changed, 120 until one is seen, and at least 24, a click at 500%,
    // the largest zoom; each event gives its wheelDelta in clicks, and what
    // is less than one adds up with the next (a trackpad's small deltas).
    // Firefox gives notches that come together as one event whose
    // wheelDelta says one and whose deltaY is their sum (docs/web-faults.md):
    // in lines (deltaMode 1, read before the deltas so that Firefox gives
    // lines), which no size, zoom or ratio changes, such an event counts as
    // many clicks as its deltaY holds of the smallest one seen in lines.
    // orvexCommon's counter takes them in its notches.
    var click = {}, lines = {}, ratio = devicePixelRatio;
    function clicks(legacy, delta, axis, mode) {
      if (devicePixelRatio !== ratio) {
        click = {};
        ratio = devicePixelRatio;
      }
      var size = Math.abs(legacy);
      if (size >= 24 && !(click[axis] <= size))
        click[axis] = size;
      var counted = legacy / (click[axis] || orvexCommon.notch);
      if (mode === 1 && delta !== 0 && legacy !== 0) {
        if (!(lines[axis] <= Math.abs(delta)))
          lines[axis] = Math.abs(delta);
        counted = Math.sign(legacy) *
            Math.max(Math.abs(counted), Math.round(Math.abs(delta) / lines[axis]));
      }
      return counted * orvexCommon.notch;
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
      var where = at(event), mode = event.deltaMode;
      _onWheel(notchesX(clicks(event.wheelDeltaX | 0, event.deltaX, 'x', mode)),
               notchesY(clicks(event.wheelDeltaY | 0, event.deltaY, 'y', mode)),
               where[0], where[1]);
    }, {passive: false, capture: true});
  },

  lookAtMatrix: function(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ, matrix) {
    HEAPF64.set(orvexCommon.lookAt([eyeX, eyeY, eyeZ], [centreX, centreY, centreZ],
                                   [upX, upY, upZ]), matrix >> 3);
  },

  frameDrawn: function() {
    if (/[?&]frames(&|$)/.test(location.search))
      console.debug('frame drawn');
  },
});
