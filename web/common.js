// What the viewer's page and the floor page do alike, said once: where the
// pointer is on the canvas, which event brings its moves, the wheel's
// notches, the matrices and the program that draws the cube. Plain
// JavaScript for either: the web build puts it ahead of the page's program
// (--pre-js, web/CMakeLists.txt), where page.js and gl.js take it, and the
// bench's build writes it into its copy of the floor page
// (bench/floor_page.cpp), where floor.html names it.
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

  // Matrices as OpenGL keeps them: 16 numbers, column by column, so that
  // m[column * 4 + row]. Worked out in double, as GLU does, and only made
  // floats when handed to WebGL.

  function multiply(a, b) {
    var m = new Array(16);
    for (var column = 0; column < 4; ++column)
      for (var row = 0; row < 4; ++row) {
        var sum = 0;
        for (var k = 0; k < 4; ++k)
          sum += a[k * 4 + row] * b[column * 4 + k];
        m[column * 4 + row] = sum;
      }
    return m;
  }

  // gluPerspective's matrix.
  function perspective(fovyDegrees, aspect, zNear, zFar) {
    var half = fovyDegrees / 2 * Math.PI / 180;
    var cotangent = Math.cos(half) / Math.sin(half);
    var depth = zFar - zNear;
    return [cotangent / aspect, 0, 0, 0,
            0, cotangent, 0, 0,
            0, 0, -(zFar + zNear) / depth, -1,
            0, 0, -2 * zNear * zFar / depth, 0];
  }

  // glRotate's matrix: counter-clockwise by `degrees` looking down the axis.
  function rotation(degrees, axis) {
    var u = normalised(axis), x = u[0], y = u[1], z = u[2];
    var c = Math.cos(degrees * Math.PI / 180), s = Math.sin(degrees * Math.PI / 180), t = 1 - c;
    return [x * x * t + c, y * x * t + z * s, x * z * t - y * s, 0,
            x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0,
            x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0,
            0, 0, 0, 1];
  }

  // What lighting turns normals by: the inverse transpose of the
  // model-view's upper 3 x 3, which is its cofactors over its determinant.
  function normalMatrix(m) {
    var a = m[0], b = m[4], c = m[8];  // first row
    var d = m[1], e = m[5], f = m[9];  // second
    var g = m[2], h = m[6], i = m[10]; // third
    var cofactors = [e * i - f * h, -(d * i - f * g), d * h - e * g,
                     -(b * i - c * h), a * i - c * g, -(a * h - b * g),
                     b * f - c * e, -(a * f - c * d), a * e - b * d];
    var determinant = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    // The inverse is the cofactors' transpose over the determinant, so the
    // inverse transpose is the cofactors themselves over it, stored column
    // by column: row r, column k at [k * 3 + r].
    var n = new Array(9);
    for (var r = 0; r < 3; ++r)
      for (var k = 0; k < 3; ++k)
        n[k * 3 + r] = cofactors[r * 3 + k] / determinant;
    return n;
  }

  // The program that draws the cube, in use: the vertex shader given,
  // which lights each vertex's `colour`, filled between as GL's smooth
  // shading does; null where it does not link, after `failed` is told why.
  function shaderProgram(gl, vertexSource, failed) {
    var program = gl.createProgram();
    [[gl.VERTEX_SHADER, vertexSource],
     [gl.FRAGMENT_SHADER, 'precision mediump float;\n' +
                          'varying vec4 colour;\n' +
                          'void main() {\n' +
                          '  gl_FragColor = colour;\n' +
                          '}\n']].forEach(function (stage) {
      var shader = gl.createShader(stage[0]);
      gl.shaderSource(shader, stage[1]);
      gl.compileShader(shader);
      gl.attachShader(program, shader);
    });
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      failed(gl.getProgramInfoLog(program));
      return null;
    }
    gl.useProgram(program);
    return program;
  }

  return {at: at, moveEvent: moveEvent, notch: notch, notchCounter: notchCounter, lookAt: lookAt,
          multiply: multiply, perspective: perspective, rotation: rotation,
          normalMatrix: normalMatrix, shaderProgram: shaderProgram};
})();
