// OpenGL's fixed-function pipeline as the viewer calls it (src/scene/, and
// glutSolidCube in cube.cpp), drawn with WebGL: the matrix stacks, the
// current normal and colour, lighting per vertex as GL lights it, culling,
// and quads given one vertex at a time. In place of Emscripten's GL
// emulation, which draws far more than the viewer asks at a cost in size
// and time (docs/web-faults.md). The matrices are the floor page's own
// (common.js), worked out in double as GLU does.
//
// Only what the viewer and its small wrong variants (tests/mutants/) call
// is drawn. A call or value beyond that is said on standard error, as
// "orvex GL: ... is not drawn", so that a page never draws otherwise than
// GL would without a word.

var orvexGlLibrary = {
  $orvexGl: {
    gl: null,
    // Where the shader takes the matrix from the object's coordinates to
    // the clip's.
    transformAt: null,
    // The matrix stacks by mode, each a list of matrices with the current
    // one last; the mode the matrix calls change. As deep as Mesa's: a
    // push beyond it, or a pop of the last, changes nothing, as GL leaves
    // it with its error.
    stacks: {},
    depths: {0x1700: 32, 0x1701: 32, 0x1702: 10}, // GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE
    mode: 0x1700,
    // The current normal and colour, which each vertex takes, as GL
    // starts them.
    normal: [0, 0, 1],
    colour: [1, 1, 1, 1],
    // What glEnable turns on, by name.
    enabled: {},
    // The light model's ambient, and light 0's ambient and diffuse, as
    // GL starts them.
    sceneAmbient: [0.2, 0.2, 0.2, 1],
    lightAmbient: [0, 0, 0, 1],
    lightDiffuse: [1, 1, 1, 1],
    // Between glBegin and glEnd: each vertex's position and lit colour,
    // seven numbers, and what turns the normals; null outside.
    vertices: null,
    normals: null,
    // What the last glEnd drew, kept in its buffer so that the same quads
    // drawn again are not sent again.
    drawn: null,

    // Says on standard error what this layer does not draw.
    notDrawn: function(what) {
      err('orvex GL: ' + what + ' is not drawn');
    },

    // Turns a capability on or off. Lights 1 to 7 are taken at their
    // defaults, black, which add nothing lit.
    enable: function(cap, on) {
      if (cap === 0x0B44) // GL_CULL_FACE
        orvexGl.gl[on ? 'enable' : 'disable'](cap);
      else if (cap !== 0x0B50 && cap !== 0x0B57 && (cap < 0x4000 || cap > 0x4007))
        return orvexGl.notDrawn('the capability 0x' + cap.toString(16));
      orvexGl.enabled[cap] = on;
    },

    // The current matrix of a mode, of the current one by default.
    current: function(mode) {
      var stack = orvexGl.stacks[mode || orvexGl.mode];
      return stack[stack.length - 1];
    },
    // The current matrix times `m`, as GL's matrix calls change it.
    times: function(m) {
      var stack = orvexGl.stacks[orvexGl.mode];
      stack[stack.length - 1] = orvexCommon.multiply(stack[stack.length - 1], m);
    },
    identity: function() {
      return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
    },
    floats: function(pointer, count) {
      return Array.prototype.slice.call(HEAPF32.subarray(pointer >> 2, (pointer >> 2) + count));
    },

    // A vertex's colour, onto `into`, as the fixed-function pipeline
    // lights it, worked out here in double rather than in the shader,
    // which then has next to nothing to compile: Mesa compiles a
    // program's shaders as its first draw needs them, and the browser
    // shows the page's first frame only once that draw is done. Unlit, the current colour. Lit, the
    // material's defaults (ambient 0.2, diffuse 0.8, no specular or
    // emission), or the current colour for both where GL_COLOR_MATERIAL is
    // on, under the light model's ambient and light 0, directional along
    // the eye's -z, where it is on: its specular adds nothing on a
    // material with none, and lights 1 to 7 add nothing at their defaults.
    // Each part clamped as GL clamps it, the alpha the diffuse's.
    lit: function(colour, into) {
      var enabled = orvexGl.enabled, clamped = orvexGl.clamped, i;
      if (!enabled[0x0B50]) { // GL_LIGHTING
        for (i = 0; i < 4; ++i)
          into.push(clamped(colour[i]));
        return;
      }
      var material = enabled[0x0B57], light0 = enabled[0x4000]; // GL_COLOR_MATERIAL, GL_LIGHT0
      var n = orvexGl.normal, m = orvexGl.normals;
      // The normal in the eye's coordinates, toward the light: its z.
      var facing = Math.max(m[2] * n[0] + m[5] * n[1] + m[8] * n[2], 0);
      for (i = 0; i < 3; ++i) {
        var ambient = material ? colour[i] : 0.2, diffuse = material ? colour[i] : 0.8;
        into.push(clamped(orvexGl.sceneAmbient[i] * ambient +
                          (light0 ? orvexGl.lightAmbient[i] * ambient +
                                    facing * orvexGl.lightDiffuse[i] * diffuse : 0)));
      }
      into.push(clamped(material ? colour[3] : 1));
    },
    clamped: function(value) {
      return Math.min(Math.max(value, 0), 1);
    },

    // Takes the canvas's new context: the program that places each vertex
    // and fills between them with its colour, and the state GL starts
    // with. False where the context cannot make it.
    start: function(gl) {
      var program = orvexCommon.shaderProgram(gl, 'attribute vec3 position;\n' +
                                                  'attribute vec4 lit;\n' +
                                                  'uniform mat4 transform;\n' +
                                                  'varying vec4 colour;\n' +
                                                  'void main() {\n' +
                                                  '  colour = lit;\n' +
                                                  '  gl_Position = transform * vec4(position, 1.0);\n' +
                                                  '}\n', function(log) {
        err('orvex GL: ' + log);
      });
      if (!program)
        return false;
      orvexGl.transformAt = gl.getUniformLocation(program, 'transform');
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      [['position', 3, 0], ['lit', 4, 12]].forEach(function(attribute) {
        var at = gl.getAttribLocation(program, attribute[0]);
        gl.enableVertexAttribArray(at);
        gl.vertexAttribPointer(at, attribute[1], gl.FLOAT, false, 28, attribute[2]);
      });
      for (var mode in orvexGl.depths)
        orvexGl.stacks[mode] = [orvexGl.identity()];
      orvexGl.gl = gl;
      return true;
    },

    // The quads given since glBegin, as two triangles each that keep
    // their winding, placed by the projection times the model-view.
    draw: function(vertices) {
      var gl = orvexGl.gl, corners = [0, 1, 2, 0, 2, 3];
      // GL leaves out a last quad that lacks corners.
      var quads = Math.floor(vertices.length / 28), data = new Float32Array(quads * 42), to = 0;
      for (var quad = 0; quad < quads; ++quad)
        for (var corner = 0; corner < 6; ++corner)
          for (var from = quad * 28 + corners[corner] * 7, i = 0; i < 7; ++i)
            data[to++] = vertices[from + i];
      var drawn = orvexGl.drawn, same = drawn !== null && drawn.length === data.length;
      for (var k = 0; same && k < data.length; ++k)
        same = drawn[k] === data[k];
      if (!same) {
        gl.bufferData(gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
        orvexGl.drawn = data;
      }
      gl.uniformMatrix4fv(orvexGl.transformAt, false, new Float32Array(
          orvexCommon.multiply(orvexGl.current(0x1701), orvexGl.current(0x1700))));
      gl.drawArrays(gl.TRIANGLES, 0, quads * 6);
    },
  },

  glClearColor: function(red, green, blue, alpha) {
    orvexGl.gl.clearColor(red, green, blue, alpha);
  },

  glClear: function(mask) {
    // The colour, depth and stencil buffers, which WebGL has too; the
    // canvas has no accumulation buffer to clear.
    orvexGl.gl.clear(mask & 0x4500);
  },

  glEnable: function(cap) {
    orvexGl.enable(cap, true);
  },

  glDisable: function(cap) {
    orvexGl.enable(cap, false);
  },

  glCullFace: function(mode) {
    orvexGl.gl.cullFace(mode);
  },

  glFlush: function() {
    orvexGl.gl.flush();
  },

  glMatrixMode: function(mode) {
    if (!(mode in orvexGl.stacks))
      return orvexGl.notDrawn('the matrix mode 0x' + mode.toString(16));
    orvexGl.mode = mode;
  },

  glLoadIdentity: function() {
    var stack = orvexGl.stacks[orvexGl.mode];
    stack[stack.length - 1] = orvexGl.identity();
  },

  glPushMatrix: function() {
    var stack = orvexGl.stacks[orvexGl.mode];
    if (stack.length < orvexGl.depths[orvexGl.mode])
      stack.push(orvexGl.current().slice());
  },

  glPopMatrix: function() {
    var stack = orvexGl.stacks[orvexGl.mode];
    if (stack.length > 1)
      stack.pop();
  },

  glMultMatrixd: function(matrix) {
    orvexGl.times(Array.prototype.slice.call(HEAPF64.subarray(matrix >> 3, (matrix >> 3) + 16)));
  },

  glRotatef: function(degrees, x, y, z) {
    // An axis of no length turns nothing, as Mesa takes it.
    if (x !== 0 || y !== 0 || z !== 0)
      orvexGl.times(orvexCommon.rotation(degrees, [x, y, z]));
  },

  gluPerspective: function(fovyDegrees, aspect, zNear, zFar) {
    // GLU leaves the matrix as it is where the perspective has no
    // matrix.
    var half = fovyDegrees / 2 * Math.PI / 180;
    if (zFar === zNear || Math.sin(half) === 0 || aspect === 0)
      return;
    orvexGl.times(orvexCommon.perspective(fovyDegrees, aspect, zNear, zFar));
  },

  // GLU's, multiplying the current matrix, which Emscripten's GL emulation
  // leaves as it was (docs/web-faults.md).
  gluLookAt: function(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ) {
    orvexGl.times(orvexCommon.lookAt([eyeX, eyeY, eyeZ], [centreX, centreY, centreZ],
                                     [upX, upY, upZ]));
  },

  glColor3f: function(red, green, blue) {
    orvexGl.colour = [red, green, blue, 1];
  },

  glLightModelfv: function(name, values) {
    if (name !== 0x0B53) // GL_LIGHT_MODEL_AMBIENT
      return orvexGl.notDrawn('the light model 0x' + name.toString(16));
    orvexGl.sceneAmbient = orvexGl.floats(values, 4);
  },

  glLightfv: function(light, name, values) {
    // Light 0's ambient and diffuse.
    if (light !== 0x4000 || (name !== 0x1200 && name !== 0x1201))
      return orvexGl.notDrawn('the light 0x' + light.toString(16) + "'s 0x" + name.toString(16));
    orvexGl[name === 0x1200 ? 'lightAmbient' : 'lightDiffuse'] = orvexGl.floats(values, 4);
  },

  glBegin: function(mode) {
    if (mode !== 7) // GL_QUADS
      return orvexGl.notDrawn('the primitive ' + mode);
    orvexGl.vertices = [];
    // The model-view cannot change before glEnd.
    orvexGl.normals = orvexCommon.normalMatrix(orvexGl.current(0x1700));
  },

  glNormal3fv: function(normal) {
    orvexGl.normal = orvexGl.floats(normal, 3);
  },

  glVertex3fv: function(position) {
    var vertices = orvexGl.vertices, at = position >> 2;
    // Outside glBegin and glEnd, GL draws nothing.
    if (!vertices)
      return;
    vertices.push(HEAPF32[at], HEAPF32[at + 1], HEAPF32[at + 2]);
    orvexGl.lit(orvexGl.colour, vertices);
  },

  glEnd: function() {
    var vertices = orvexGl.vertices;
    orvexGl.vertices = null;
    if (vertices)
      orvexGl.draw(vertices);
  },
};

// Every call takes the layer's state, and nothing of Emscripten's own GL.
for (var name in orvexGlLibrary)
  if (name[0] !== '$')
    orvexGlLibrary[name + '__deps'] = ['$orvexGl'];

mergeInto(LibraryManager.library, orvexGlLibrary);
