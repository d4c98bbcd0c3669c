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

  listenToCanvas__deps: ['$listenToTouch'],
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

    // A finger is given as the buttons the viewer knows (touch, below);
    // the mouse's and the pen's events as what they are.
    function mouse(handler) {
      return function(event) {
        if (event.pointerType !== 'touch')
          handler(event);
      };
    }
    canvas.addEventListener('pointerdown', mouse(function(event) {
      // A drag that leaves the canvas goes on to its release.
      canvas.setPointerCapture(event.pointerId);
      buttons(event);
    }));
    canvas.addEventListener('pointerup', mouse(buttons));
    canvas.addEventListener(orvexCommon.moveEvent, mouse(moved));
    canvas.addEventListener('pointermove', mouse(buttons));
    listenToTouch(canvas);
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

  // Touch, as the buttons the viewer knows, so that a phone or a tablet
  // turns, pans and zooms the cube as a mouse does: one finger is the left
  // button, pressed where it lands, moved with it and released where it
  // lifts (orbit). A second finger holds the right as well, both at the
  // fingers' midpoint (pan), and the two fingers' distance gives wheel
  // notches there, one each time it grows (away: zoom in) or shrinks
  // (toward: zoom out) by pinchRatio, so that the cube grows about as the
  // fingers spread. Only two fingers count: one that lands while two do is
  // nothing until it lifts. Lifting one of two releases the right where
  // the other stands, so that it goes on turning from there with no jump;
  // a cancelled touch (the browser took it) releases all it pressed.
  $listenToTouch: function(canvas) {
    // A notch scales the camera's distance by 0.96 twice: the picture grows
    // by its inverse.
    var pinchRatio = 1 / 0.9216;
    var left = 0, right = 2; // MouseEvent.button's numbers, as onButton takes them
    var fingers = []; // those that count, in the order they landed: id, x, y
    var ignored = {}; // the others' pointerIds, until they lift
    var last = null;  // where the touch's last event was given
    var reach = 0;    // the fingers' distance at the last notch, or as they landed
    function finger(event) {
      for (var i = 0; i < fingers.length; ++i)
        if (fingers[i].id === event.pointerId)
          return fingers[i];
      return null;
    }
    function place(which, event) {
      var where = orvexCommon.at(canvas, event);
      which.x = where[0];
      which.y = where[1];
    }
    // Where two fingers' buttons are: their midpoint, in whole pixels.
    function point() {
      if (fingers.length === 1)
        return [fingers[0].x, fingers[0].y];
      return [Math.floor((fingers[0].x + fingers[1].x) / 2),
              Math.floor((fingers[0].y + fingers[1].y) / 2)];
    }
    // Their distance, never under a pixel, so that fingers that meet give
    // notches that end.
    function distance() {
      var dx = fingers[0].x - fingers[1].x, dy = fingers[0].y - fingers[1].y;
      return Math.max(1, Math.sqrt(dx * dx + dy * dy));
    }
    function button(number, down, at) {
      last = at;
      _onButton(number, down ? 1 : 0, at[0], at[1]);
    }

    canvas.addEventListener('pointerdown', function(event) {
      if (event.pointerType !== 'touch')
        return;
      if (fingers.length === 2) {
        ignored[event.pointerId] = true;
        return;
      }
      var landed = {id: event.pointerId};
      place(landed, event);
      fingers.push(landed);
      if (fingers.length === 1) {
        button(left, true, point());
      } else {
        button(right, true, point());
        reach = distance();
      }
    });
    canvas.addEventListener(orvexCommon.moveEvent, function(event) {
      var moving = event.pointerType === 'touch' ? finger(event) : null;
      if (!moving)
        return;
      place(moving, event);
      var at = point();
      if (at[0] !== last[0] || at[1] !== last[1]) {
        last = at;
        _onMotion(at[0], at[1], 1);
      }
      if (fingers.length < 2)
        return;
      var notches = 0, apart = distance();
      for (; apart >= reach * pinchRatio; reach *= pinchRatio)
        ++notches;
      for (; apart <= reach / pinchRatio; reach /= pinchRatio)
        --notches;
      if (notches !== 0)
        _onWheel(0, notches, at[0], at[1]);
    });
    canvas.addEventListener('pointerup', function(event) {
      var lifted = event.pointerType === 'touch' ? finger(event) : null;
      delete ignored[event.pointerId];
      if (!lifted)
        return;
      place(lifted, event);
      if (fingers.length === 1) {
        button(left, false, point());
        fingers = [];
        return;
      }
      fingers.splice(fingers.indexOf(lifted), 1);
      button(right, false, point());
    });
    canvas.addEventListener('pointercancel', function(event) {
      var cancelled = event.pointerType === 'touch' ? finger(event) : null;
      delete ignored[event.pointerId];
      if (!cancelled)
        return;
      if (fingers.length === 2)
        button(right, false, last);
      button(left, false, last);
      // The other finger, if any, is nothing until it lifts: the browser
      // cancels every touch point at once.
      fingers.forEach(function(other) {
        if (other !== cancelled)
          ignored[other.id] = true;
      });
      fingers = [];
    });
    // No long press opens a menu; touch-action (web/orvex.html) keeps a
    // finger from scrolling or zooming the page.
  },

  frameDrawn: function() {
    if (/[?&]frames(&|$)/.test(location.search))
      console.debug('frame drawn');
  },
});
