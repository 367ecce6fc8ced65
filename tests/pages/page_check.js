// Loaded last by the browser check of the result pages: looks at every plot
// container (an element whose id ends in "Plot") and at the errors that
// error_capture.js recorded, and writes its verdict into the page and to
// the console:
//   PAGE CHECK PASSED: N plots drawn
//   PAGE CHECK FAILED: <reasons>
// A plot counts as drawn when its canvas holds enough pixels of a curve's
// colour (saturated, unlike the white background and the grey grid). Every
// drawn plot must also tell the truth, read from its pixels and its axes:
//  - its legend stands outside the data: none inside the plot area, and no
//    curve pixel under any legend;
//  - every tick label writes its tick's value exactly (0.075, not 0.08);
//  - every axis has a title with a unit in brackets;
//  - an efficiency plot draws nothing above efficiency 1 (the windmill
//    region's quotients of two negative numbers);
//  - a condition's thrust per unit span, integrated over the radius, comes
//    near its thrust on the page (within a quarter: the plot has no hub
//    and tip values), in N/m at a static point as at any other;
//  - on design and performance pages, where every operating point is a
//    condition of its own, no line joins two points: the pixels halfway
//    between them are blank; on a map, a line (one condition) has one point
//    per advance ratio.
// With window.pageCheckTitle set (by check_page.cmake), the page must show
// "PROBLEM TITLE : " and that title.
(function () {
  var problems = (window.pageCheckErrors || []).slice();
  var $ = window.jQuery;
  var isMap = /\.map(\.html?)?$/i.test(window.location.pathname);

  function isCurveColour(pixels, at) {
    var r = pixels[at], g = pixels[at + 1], b = pixels[at + 2];
    return pixels[at + 3] > 128 && Math.max(r, g, b) - Math.min(r, g, b) > 60;
  }

  // Curve pixels of `canvas` inside the page rectangle `rect`.
  function curvePixelsIn(canvas, rect) {
    var box = canvas.getBoundingClientRect();
    var scale = canvas.width / box.width;
    var x0 = Math.max(0, Math.floor((rect.left - box.left) * scale));
    var y0 = Math.max(0, Math.floor((rect.top - box.top) * scale));
    var x1 = Math.min(canvas.width, Math.ceil((rect.right - box.left) * scale));
    var y1 = Math.min(canvas.height, Math.ceil((rect.bottom - box.top) * scale));
    if (x1 <= x0 || y1 <= y0) return 0;
    var pixels = canvas.getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
    var count = 0;
    for (var p = 0; p < pixels.length; p += 4)
      if (isCurveColour(pixels, p)) ++count;
    return count;
  }

  function overlaps(a, b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  }

  // The plot area (inside the axes) as a page rectangle.
  function plotArea(plot, canvas) {
    var box = canvas.getBoundingClientRect();
    var offset = plot.getPlotOffset();
    return {left: box.left + offset.left, top: box.top + offset.top,
            right: box.left + offset.left + plot.width(),
            bottom: box.top + offset.top + plot.height()};
  }

  function checkLegends(box, plot, canvas) {
    var area = plotArea(plot, canvas);
    // Legends inside the plot's box, and those beside it up to the next plot.
    var legends = Array.prototype.slice.call(box.querySelectorAll('.legend'));
    for (var s = box.nextElementSibling; s && !/Plot$/.test(s.id || ''); s = s.nextElementSibling)
      if (s.querySelector('.legendLayer')) legends.push(s);
    for (var i = 0; i < legends.length; ++i) {
      var rect = legends[i].getBoundingClientRect();
      if (!rect.width || !rect.height) continue;
      if (overlaps(rect, area)) problems.push(box.id + ': the legend lies on the plot area');
      var under = curvePixelsIn(canvas, rect);
      if (under) problems.push(box.id + ': the legend covers ' + under + ' curve pixels');
    }
  }

  function checkAxes(box, plot) {
    var axes = plot.getXAxes().concat(plot.getYAxes());
    for (var a = 0; a < axes.length; ++a) {
      var axis = axes[a];
      if (!axis.used || !axis.show) continue;
      var title = axis.options.axisLabel || '';
      if (!/\[[^\]]+\]/.test(title))
        problems.push(box.id + ': axis "' + title + '" has no unit in brackets');
      for (var t = 0; t < (axis.ticks || []).length; ++t) {
        var tick = axis.ticks[t];
        if (Math.abs(parseFloat(tick.label) - tick.v) > 1e-6 * axis.tickSize)
          problems.push(box.id + ': the tick at ' + tick.v + ' reads ' + tick.label);
      }
    }
  }

  function checkEfficiency(box, plot, canvas) {
    var area = plotArea(plot, canvas);
    var one = area.top + plot.getYAxes()[0].p2c(1);
    if (one <= area.top) return;
    var above = curvePixelsIn(canvas, {left: area.left, right: area.right, top: area.top,
                                       bottom: Math.min(one - 2, area.bottom)});
    if (above) problems.push(box.id + ': ' + above + ' curve pixels above efficiency 1');
  }

  function checkSpanLoad(box, plot) {
    var text = document.body.textContent;
    var diameter = /TIP DIAMETER\s*=\s*([\d.]+) m\b/.exec(text);
    var number = parseInt(/^Condition(\d+)LoadPlot$/.exec(box.id)[1], 10);
    var thrusts = text.match(/THRUST = [-\d.]+ Newtons/g) || [];
    if (!diameter || thrusts.length < number) {
      problems.push(box.id + ': no tip diameter or thrust on the page');
      return;
    }
    var thrust = parseFloat(/[-\d.]+/.exec(thrusts[number - 1].slice(9))[0]);
    var radius = parseFloat(diameter[1]) / 2;
    var data = plot.getData()[0].data, sum = 0;
    for (var i = 0; i + 1 < data.length; ++i)
      sum += 0.5 * (data[i][1] + data[i + 1][1]) * (data[i + 1][0] - data[i][0]) * radius;
    if (!(Math.abs(sum - thrust) <= 0.25 * Math.abs(thrust)))
      problems.push(box.id + ': thrust per unit span integrates to ' + sum.toFixed(1) +
                    ' N, not near the thrust ' + thrust + ' N');
    if (plot.getYAxes()[0].options.axisLabel !== 'dT/dr [N/m]')
      problems.push(box.id + ': the thrust axis is not in N/m');
  }

  function checkConditions(box, plot, canvas) {
    var area = plotArea(plot, canvas);
    var series = plot.getData();
    for (var s = 0; s < series.length; ++s) {
      var xaxis = series[s].xaxis, yaxis = series[s].yaxis;
      var data = series[s].data, previous = null;
      for (var i = 0; i < data.length; ++i) {
        var point = data[i];
        if (!point) {
          previous = null;
          continue;
        }
        if (previous && isMap && !(point[0] > previous[0]))
          problems.push(box.id + ': line "' + series[s].label + '" has two points at J ' +
                        point[0]);
        if (previous && !isMap) {
          var x0 = area.left + xaxis.p2c(previous[0]), y0 = area.top + yaxis.p2c(previous[1]);
          var x1 = area.left + xaxis.p2c(point[0]), y1 = area.top + yaxis.p2c(point[1]);
          var mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
          if (Math.hypot(x1 - x0, y1 - y0) > 16 &&
              curvePixelsIn(canvas, {left: mx - 2, right: mx + 2, top: my - 2, bottom: my + 2}))
            problems.push(box.id + ': a line joins the operating points at J ' + previous[0] +
                          ' and ' + point[0]);
        }
        previous = point;
      }
    }
  }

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
    for (var p = 0; p < pixels.length; p += 4)
      if (isCurveColour(pixels, p)) ++coloured;
    if (coloured < 100) {
      problems.push(box.id + ' shows no curve (' + coloured + ' coloured pixels)');
      continue;
    }
    ++drawn;
    var plot = $ && $(box).data('plot');
    if (!plot) {
      problems.push(box.id + ' is no flot plot');
      continue;
    }
    checkLegends(box, plot, canvas);
    checkAxes(box, plot);
    if (/EfficiencyPlot$/.test(box.id)) checkEfficiency(box, plot, canvas);
    if (/^Summary/.test(box.id)) checkConditions(box, plot, canvas);
    if (/^Condition\d+LoadPlot$/.test(box.id)) checkSpanLoad(box, plot);
  }
  if (!containers.length) problems.push('the page has no plot container');
  if (window.pageCheckTitle !== undefined &&
      document.body.textContent.indexOf('PROBLEM TITLE : ' + window.pageCheckTitle) < 0)
    problems.push('the page does not show the title "' + window.pageCheckTitle + '"');
  var verdict = problems.length ? 'PAGE CHECK FAILED: ' + problems.join('; ')
                                : 'PAGE CHECK PASSED: ' + drawn + ' plots drawn';
  var out = document.createElement('pre');
  out.id = 'PageCheckVerdict';
  out.textContent = verdict;
  document.body.appendChild(out);
  console.log(verdict);
})();
