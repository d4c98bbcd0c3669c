// What the viewer's page and the floor page do alike, said once: where the
// pointer is on the canvas, which event brings its moves, the wheel's
// notches, and the camera's matrix. Plain JavaScript for either: the web
// build puts it at the start of orvex.js (--pre-js, web/CMakeLists.txt),
// where page.js takes it, and the bench's build writes it into its copy of
// the floor page (bench/floor_page.cpp), where floor.html names it.
var orvexCommon = (function () {
  'use strict';

  // Where the pointer is, in the canvas's pixels; beyond it during a drag.
  // The page may show the canvas smaller or larger than its drawing (a
  // phone's screen): a position on it is scaled to the drawing's pixels,
  // which the viewer's own are. The box is taken as the screen shows it,
  // on whole pixels of the screen: a layout's fraction (Firefox lays
  // 100vh * 4 / 3 of 480 out as 639.98) would move a pixel far outside it.
  function at(canvas, event) {
    var box = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    function shown(css) {
      return Math.round(css * ratio) / ratio;
    }
    var left = shown(box.left), top = shown(box.top);
    return [Math.floor((event.clientX - left) * canvas.width / (shown(box.right) - left)),
            Math.floor((event.clientY - top) * canvas.height / (shown(box.bottom) - top))];
  }

  // Moves as they come: where the browser has pointerrawupdate, it sends
  // each move at once, in order with the buttons and the wheel, where
  // pointermove waits for the next frame.
  var moveEvent = 'onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove';

  // A mouse wheel's notch as wheelDelta gives it at the page's own zoom,
  // 120 in every engine, positive away from the user and to the left;
  // deltaY's unit and size differ between them, and between the axes.
  var notch = 120;

  // Counts one axis of the wheel's movement into whole notches: a mouse
  // wheel's click is one, a trackpad's small amounts add up to them. Each
  // call gives the notches its delta completes, negative toward the user
  // or to the right, and carries the rest to the next.
  function notchCounter() {
    var carried = 0;
    return function (delta) {
      var notches = 0;
      carried += delta;
      for (; carried >= notch; carried -= notch)
        ++notches;
      for (; carried <= -notch; carried += notch)
        --notches;
      return notches;
    };
  }

  function cross(a, b) {
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  }

  function dot(a, b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  }

  function normalised(a) {
    var length = Math.sqrt(dot(a, a));
    return length === 0 ? a : [a[0] / length, a[1] / length, a[2] / length];
  }

  // gluLookAt's matrix, as GLU defines it, worked out in double: a camera
  // at `eye` looking at `centre`. Column by column, as OpenGL keeps it
  // (m[column * 4 + row]): the rows are side, up and backward, then the
  // eye moved to the origin.
  function lookAt(eye, centre, up) {
    var forward = normalised([centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]]);
    var side = normalised(cross(forward, up));
    var upward = cross(side, forward);
    return [side[0], upward[0], -forward[0], 0,
            side[1], upward[1], -forward[1], 0,
            side[2], upward[2], -forward[2], 0,
            -dot(side, eye), -dot(upward, eye), dot(forward, eye), 1];
  }

  return {at: at, moveEvent: moveEvent, notch: notch, notchCounter: notchCounter, lookAt: lookAt,
          normalised: normalised};
})();
