// What the GLUT layer needs of the page that Emscripten's HTML5 API does
// not give.

mergeInto(LibraryManager.library, {
  createContext__deps: ['$Browser'],
  createContext: function() {
    // No antialiasing or alpha, so that each pixel is the one drawn; the
    // viewer asks for no depth buffer.
    return Browser.createContext(Module['canvas'], true, true,
        {antialias: false, alpha: false, depth: false, stencil: false}) ? 1 : 0;
  },

  listenToCanvas: function() {
    var canvas = Module['canvas'];
    canvas.addEventListener('pointerdown', function(event) {
      canvas.setPointerCapture(event.pointerId);
    });
    canvas.addEventListener('contextmenu', function(event) {
      event.preventDefault();
    });
    // wheelDelta, not deltaY: a notch is 120 in both browsers, where
    // deltaY's unit and size differ between them, and between the axes.
    canvas.addEventListener('wheel', function(event) {
      event.preventDefault();
      var box = canvas.getBoundingClientRect();
      _onWheel(event.wheelDeltaX | 0, event.wheelDeltaY | 0,
               Math.floor(event.clientX - box.left), Math.floor(event.clientY - box.top));
    }, {passive: false});
  },
});
