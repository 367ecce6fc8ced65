// Loaded last by the browser check of the result pages: looks at every plot
// container (an element whose id ends in "Plot") and at the errors that
// error_capture.js recorded, and writes its verdict into the page and to
// the console:
//   PAGE CHECK PASSED: N plots drawn
//   PAGE CHECK FAILED: <reasons>
// A plot counts as drawn when its canvas holds enough pixels of a curve's
// colour (saturated, unlike the white background and the grey grid).
(function () {
  var problems = (window.pageCheckErrors || []).slice();
  var containers = document.querySelectorAll('[id$="Plot"]');
  var drawn = 0;
  for (var i = 0; i < containers.length; ++i) {
    var box = containers[i];
    var canvas = box.querySelector('canvas.flot-base') || box.querySelector('canvas');
    if (!canvas || !canvas.width || !canvas.height) {
      problems.push(box.id + ' holds no canvas');
      continue;
    }
    var pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    var coloured = 0;
    for (var p = 0; p < pixels.length; p += 4) {
      var r = pixels[p], g = pixels[p + 1], b = pixels[p + 2];
      if (pixels[p + 3] > 128 && Math.max(r, g, b) - Math.min(r, g, b) > 60) ++coloured;
    }
    if (coloured < 100) problems.push(box.id + ' shows no curve (' + coloured + ' coloured pixels)');
    else ++drawn;
  }
  if (!containers.length) problems.push('the page has no plot container');
  var verdict = problems.length ? 'PAGE CHECK FAILED: ' + problems.join('; ')
                                : 'PAGE CHECK PASSED: ' + drawn + ' plots drawn';
  var out = document.createElement('pre');
  out.id = 'PageCheckVerdict';
  out.textContent = verdict;
  document.body.appendChild(out);
  console.log(verdict);
})();
