/*
 * Draws the plots of a result page (design, performance or map) from the
 * page's own text, with jQuery and flot loaded by the page's head:
 *
 *  - the blade geometry (chord/D, t/c, camber, twist against r/R) into the
 *    page's #GeometryPlot;
 *  - the summary: CT, CP and efficiency against J; on a map page this is
 *    the map, one line per condition (a block of the map and a load, the
 *    target coefficient or, where the points have no target, a blade
 *    angle) and the blade angle against J besides; on design and
 *    performance pages every operating point is a condition of its own, so
 *    the points stand alone, joined by no line. Efficiency is drawn only
 *    where thrust and power are both positive (not in the windmill region,
 *    and not at J = 0, where the page gives no efficiency);
 *  - on design and performance pages, for every condition its radial
 *    distributions (lift coefficient and angle of attack; thrust and torque
 *    per unit span in N/m and N m/m), placed before the condition's summary.
 *
 * Every plot's legend stands beside the plot, outside the data, and its
 * ticks carry the decimals their spacing needs. Runs from file:// with no
 * network. Every plot container it draws into has an id ending in "Plot".
 * The file is ASCII: the page's declared charset applies to it too.
 */
(function ($) {
  'use strict';
  if (!$ || !$.plot) return;

  var COLORS = ['#1f4e9c', '#c0392b', '#2e8b57', '#8e44ad', '#d35400', '#17808a',
                '#7f6000', '#555555', '#b03a7a', '#3a7d1f'];

  var cell = $('#theTable td[bgcolor="#FFFFFF"]')[0] || document.body;
  var lines = cell.textContent.split('\n');

  // ---- Reading the page ---------------------------------------------------

  function numbers(line) {
    var words = $.trim(line).split(/\s+/);
    var values = [];
    for (var i = 0; i < words.length; ++i) {
      if (!/^[-+]?(\d+\.?\d*|\.\d+)$/.test(words[i])) return null;
      values.push(parseFloat(words[i]));
    }
    return values;
  }

  // The rows of `width` numbers directly below the first line matching
  // `heading` at or after line `from` (blank lines before the first row are
  // skipped); stops at the first other line.
  function tableBelow(heading, from, width) {
    var rows = [];
    for (var i = from; i < lines.length; ++i) {
      if (!heading.test(lines[i])) continue;
      for (var k = i + 1; k < lines.length; ++k) {
        if ($.trim(lines[k]) === '' && rows.length === 0) continue;
        var v = numbers(lines[k]);
        if (!v || v.length !== width) break;
        rows.push(v);
      }
      break;
    }
    return rows;
  }

  function readGeometry() {
    return tableBelow(/^\s*X\s+CHORD\/D\s+CAMBER\s+T\/C\s+TWIST/, 0, 5);
  }

  // Summary rows: J BETA CpCor CtCor EFFIC CpCmp CtCmp, eight flags, TARGET.
  // A row without an efficiency (at J = 0 there is none) has a blank or a
  // word that is no number in its place: its eta is null.
  function summaryRow(line) {
    var words = $.trim(line).split(/\s+/);
    if (words.length === 16 && !numbers(words[4])) words[4] = '';
    else if (words.length === 15) words.splice(4, 0, '');
    else if (words.length !== 16) return null;
    var v = [];
    for (var i = 0; i < words.length; ++i) {
      var n = i === 4 && words[i] === '' ? [null] : numbers(words[i]);
      if (!n) return null;
      v.push(n[0]);
    }
    return {J: v[0], beta: v[1], cpCor: v[2], ctCor: v[3], eta: v[4], cp: v[5], ct: v[6],
            target: v[15], skipped: v[4] === 99.999};
  }

  // "CONSTANT RPM : 2500.0020 RPM" or "FORWARD SPEED : 51.4459 m/s", and
  // "ALTITUDE : 1524.0000 m": what holds a block of the page constant.
  function blockLine(line, block) {
    var held = /^\s*(CONSTANT RPM|FORWARD SPEED)\s*:\s*([-\d.]+)\s*(\S+)/.exec(line);
    if (held) block.held = parseFloat(held[2]).toFixed(1) + ' ' + held[3];
    var altitude = /^\s*ALTITUDE\s*:\s*([-\d.]+)\s*m\b/.exec(line);
    if (altitude) block.altitude = parseFloat(altitude[1]).toFixed(0) + ' m';
  }

  // The conditions of the full form (each with its radial table and its
  // summary row) and every summary row of either form, in page order.
  // A condition's thrust [N], power [kW], RPM and the r/R of the first and
  // last rows of its wake table (the hub and the tip).
  function conditionLine(line, i, condition) {
    var headline = /^\s*BETA = .*, RPM = ([-\d.]+)/.exec(line);
    if (headline) condition.rpm = parseFloat(headline[1]);
    var thrust = /THRUST = ([-\d.]+) Newtons/.exec(line);
    if (thrust) condition.thrust = parseFloat(thrust[1]);
    var power = /POWER\s+= ([-\d.]+) KWatts/.exec(line);
    if (power) condition.power = parseFloat(power[1]);
    if (/^\s*X\s+WAKE_ANG/.test(line)) {
      var first = null, last = null;
      for (var k = i + 1; k < lines.length; ++k) {
        var v = numbers(lines[k]);
        if (!v || v.length < 6) break;
        if (first === null) first = v[0];
        last = v[0];
      }
      condition.ends = first === null ? null : [first, last];
    }
  }

  var tipRadius = null;

  function readResults() {
    var conditions = [], rows = [], blocks = [], current = null, block = null;
    for (var i = 0; i < lines.length; ++i) {
      var line = lines[i];
      if (/\*+ START \*+/.test(line)) {
        block = {number: blocks.length + 1, held: '', altitude: ''};
        blocks.push(block);
      }
      if (block) blockLine(line, block);
      var start = /CONDITION\s+(\d+)/.exec(line);
      if (start && /^\s*=+ CONDITION/.test(line)) {
        current = {number: parseInt(start[1], 10), radial: [], row: null};
        conditions.push(current);
        continue;
      }
      if (current && /^\s*X\s+REY\s+CL\s+ALPHA/.test(line))
        current.radial = tableBelow(/REY/, i, 7);
      if (current) conditionLine(line, i, current);
      var diameter = /TIP DIAMETER\s*=\s*([\d.]+) m\b/.exec(line);
      if (diameter) tipRadius = parseFloat(diameter[1]) / 2;
      if (/^\s*J\s+BETA\s/.test(line)) {
        for (var k = i + 1; k < lines.length; ++k) {
          var row = summaryRow(lines[k]);
          if (!row) break;
          row.block = block;
          rows.push(row);
          if (current && !current.row) current.row = row;
        }
      }
    }
    return {conditions: conditions, rows: rows, blocks: blocks};
  }

  // ---- Placing the plots --------------------------------------------------

  function container(id, height) {
    return $('<div class="skarvel-plot"></div>').attr('id', id)
        .css({width: '600px', height: height + 'px', margin: '12px 0 20px 0'});
  }

  function title(text) {
    return $('<div class="skarvel-plot-title"></div>').text(text);
  }

  // Inserts `nodes` before the `index`-th (0-based) occurrence of `marker`
  // in the text of the report cell; false when there is none.
  function insertBefore(marker, index, nodes) {
    var walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT, null, false);
    var seen = 0, node;
    while ((node = walker.nextNode())) {
      var at = -1;
      for (;;) {
        at = node.data.indexOf(marker, at + 1);
        if (at < 0) break;
        if (seen++ === index) {
          var rest = node.splitText(at);
          for (var i = 0; i < nodes.length; ++i) rest.parentNode.insertBefore(nodes[i][0], rest);
          return true;
        }
      }
    }
    return false;
  }

  // ---- Drawing ------------------------------------------------------------

  // The decimals that write every multiple of `step` exactly (a spacing
  // of 0.025 needs three: 0.075, not 0.08).
  function decimalsFor(step) {
    for (var d = 0; d < 12; ++d) {
      var scaled = step * Math.pow(10, d);
      if (Math.abs(scaled - Math.round(scaled)) < 1e-6 * Math.max(1, scaled)) return d;
    }
    return 12;
  }

  function tickText(value, axis) {
    var text = value.toFixed(decimalsFor(axis.tickSize));
    return /^-0(\.0*)?$/.test(text) ? text.substring(1) : text;
  }

  // The legend's own box below the plot, outside the data.
  function legendBox(plotBox) {
    var box = $('<div class="skarvel-legend"></div>');
    $(plotBox).after(box);
    return box[0];
  }

  function options(xLabel, yLabels, legend) {
    // Against J the points may sit at the ends of the range: leave room.
    var xScale = /^advance ratio/.test(xLabel) ? 'loose' : 'exact';
    var yaxes = [{axisLabel: yLabels[0], autoScale: 'loose', tickFormatter: tickText}];
    if (yLabels.length > 1)
      yaxes.push({axisLabel: yLabels[1], position: 'right', autoScale: 'loose',
                  tickFormatter: tickText});
    return {
      colors: COLORS,
      series: {lines: {show: true, lineWidth: 2}, points: {show: true, radius: 2.5}},
      xaxis: {axisLabel: xLabel, autoScale: xScale, tickFormatter: tickText},
      yaxes: yaxes,
      legend: {show: true, container: legend, noColumns: 2, backgroundColor: '#ffffff',
               backgroundOpacity: 1},
      grid: {backgroundColor: '#ffffff', borderWidth: 1, borderColor: '#444444',
             color: '#222222'}
    };
  }

  function column(rows, x, y) {
    var data = [];
    for (var i = 0; i < rows.length; ++i) data.push([rows[i][x], rows[i][y]]);
    return data;
  }

  function drawGeometry(geometry) {
    var target = $('#GeometryPlot');
    if (!target.length || !geometry.length) return;
    target.addClass('skarvel-plot').before(title('Blade geometry'));
    $.plot(target, [
      {label: 'chord/D', data: column(geometry, 0, 1)},
      {label: 't/c', data: column(geometry, 0, 3)},
      {label: 'camber (max. camber/chord)', data: column(geometry, 0, 2)},
      {label: 'twist [deg] (right axis)', data: column(geometry, 0, 4), yaxis: 2}
    ], options('r/R [-]', ['chord/D, t/c, camber [-]', 'twist [deg]'], legendBox(target)));
  }

  // The load of a row: its target coefficient, or its blade angle where
  // the points have no target (blade angle given).
  function load(r) {
    if (r.target === 0) return 'blade angle ' + r.beta.toFixed(2) + ' deg';
    var thrust = Math.abs(r.ctCor - r.target) <= Math.abs(r.cpCor - r.target);
    return (thrust ? 'CT ' : 'CP ') + r.target.toFixed(4);
  }

  // A map's lines: one per block and load, in J order. Other pages: every
  // operating point is a condition of its own (its speed, RPM, altitude and
  // load), so all of them form one set of points that no line joins.
  function curves(rows, blocks, isMap) {
    var groups = [], byKey = {};
    for (var i = 0; i < rows.length; ++i) {
      var r = rows[i];
      if (r.skipped) continue;
      var key = isMap ? (r.block ? r.block.number : 0) + '|' + load(r) : 'points';
      if (!byKey[key]) {
        var label = 'operating points (each its own condition)';
        if (isMap) {
          label = load(r);
          if (blocks.length > 1 && r.block)
            label = $.grep([r.block.held, r.block.altitude], Boolean).join(', ') + ': ' + label;
        }
        byKey[key] = {label: label, rows: [], lines: isMap};
        groups.push(byKey[key]);
      }
      byKey[key].rows.push(r);
    }
    for (var g = 0; g < groups.length; ++g)
      groups[g].rows.sort(function (a, b) { return a.J - b.J; });
    return groups;
  }

  // Efficiency exists where the propeller takes power and gives thrust.
  function hasEfficiency(r) {
    return r.eta !== null && r.ct > 0 && r.cp > 0;
  }

  function drawSummary(rows, blocks, isMap) {
    var groups = curves(rows, blocks, isMap);
    if (!groups.length) return;
    var quantities = [
      {id: 'SummaryCTPlot', name: 'thrust coefficient CT [-]', field: 'ct'},
      {id: 'SummaryCPPlot', name: 'power coefficient CP [-]', field: 'cp'},
      {id: 'SummaryEfficiencyPlot', name: 'efficiency [-]', field: 'eta', where: hasEfficiency}
    ];
    if (isMap)
      quantities.push({id: 'SummaryBladeAnglePlot', name: 'blade angle at 0.75 R [deg]',
                       field: 'beta'});
    var nodes = [title(isMap ? 'Performance map: CT, CP, efficiency and blade angle against J, ' +
                               'one line per condition'
                             : 'Summary: CT, CP and efficiency against J')];
    var plots = [];
    for (var q = 0; q < quantities.length; ++q) {
      var box = container(quantities[q].id, 260);
      var legend = $('<div class="skarvel-legend"></div>');
      nodes.push(box, legend);
      var series = [];
      for (var g = 0; g < groups.length; ++g) {
        var data = [];
        for (var i = 0; i < groups[g].rows.length; ++i) {
          var r = groups[g].rows[i];
          // A point without the quantity breaks the line there.
          if (quantities[q].where && !quantities[q].where(r)) {
            if (data.length && data[data.length - 1] !== null) data.push(null);
            continue;
          }
          data.push([r.J, r[quantities[q].field]]);
        }
        // Points that stand alone are drawn larger and filled.
        series.push({label: groups[g].label, data: data, lines: {show: groups[g].lines},
                     points: groups[g].lines ? {} : {radius: 5, fill: true, fillColor: false}});
      }
      plots.push({box: box, legend: legend, series: series, name: quantities[q].name});
    }
    var anchor = $('#GeometryPlot').nextAll('.skarvel-legend').first();
    if (!anchor.length) anchor = $('#GeometryPlot');
    if (anchor.length) anchor.after(nodes);
    else $(cell).prepend(nodes);
    for (var p = 0; p < plots.length; ++p)
      $.plot(plots[p].box, plots[p].series,
             options('advance ratio J [-]', [plots[p].name], plots[p].legend[0]));
  }

  // Thrust and torque per unit span [N/m, N m/m] at the stations of the
  // condition's section table, or null where the page lacks what they need.
  // The table prints the blade-element integrands of CT and CP times 1000,
  // in a unit of speed that differs between a static point (tip speed) and
  // a moving one (forward speed); their integrals over r/R, with the
  // engine's end values (thrust 0 at hub and tip, torque at the hub that of
  // the first station and at the tip half that of the last), stand for the
  // condition's thrust T and torque Q = P / (2 pi n), so g T / (R int g)
  // is dT/dr whatever the unit.
  function spanLoads(condition) {
    var r = condition.radial;
    if (!r.length || !tipRadius || !condition.ends || !condition.rpm ||
        condition.thrust === undefined || condition.power === undefined)
      return null;
    function integral(column, hubFactor, tipFactor) {
      var x = [], g = [], last = r.length - 1;
      if (condition.ends[0] < r[0][0]) {
        x.push(condition.ends[0]);
        g.push(hubFactor * r[0][column]);
      }
      for (var i = 0; i < r.length; ++i) {
        x.push(r[i][0]);
        g.push(r[i][column]);
      }
      if (condition.ends[1] > r[last][0]) {
        x.push(condition.ends[1]);
        g.push(tipFactor * r[last][column]);
      }
      var sum = 0;
      for (var k = 0; k + 1 < x.length; ++k) sum += 0.5 * (g[k] + g[k + 1]) * (x[k + 1] - x[k]);
      return sum;
    }
    var thrustIntegral = integral(5, 0, 0), torqueIntegral = integral(6, 1, 0.5);
    if (!thrustIntegral || !torqueIntegral) return null;
    var torque = condition.power * 1000 / (2 * Math.PI * condition.rpm / 60);
    var thrustScale = condition.thrust / (tipRadius * thrustIntegral);
    var torqueScale = torque / (tipRadius * torqueIntegral);
    var thrustData = [], torqueData = [];
    for (var i = 0; i < r.length; ++i) {
      thrustData.push([r[i][0], r[i][5] * thrustScale]);
      torqueData.push([r[i][0], r[i][6] * torqueScale]);
    }
    return {thrust: thrustData, torque: torqueData};
  }

  function drawCondition(condition, index) {
    var r = condition.radial;
    if (!r.length) return;
    var heading = 'Condition ' + condition.number;
    if (condition.row)
      heading += ': J = ' + condition.row.J.toFixed(3) + ', blade angle ' +
                 condition.row.beta.toFixed(2) + ' deg';
    var lift = container('Condition' + condition.number + 'LiftPlot', 220);
    var loads = container('Condition' + condition.number + 'LoadPlot', 220);
    var liftLegend = $('<div class="skarvel-legend"></div>');
    var loadsLegend = $('<div class="skarvel-legend"></div>');
    if (!insertBefore('  SUMMARY:', index, [title(heading + ': lift and angle of attack'), lift,
                                           liftLegend,
                                           title(heading + ': thrust and torque per unit span'),
                                           loads, loadsLegend]))
      return;
    $.plot(lift, [
      {label: 'lift coefficient CL', data: column(r, 0, 2)},
      {label: 'angle of attack [deg] (right axis)', data: column(r, 0, 3), yaxis: 2}
    ], options('r/R [-]', ['lift coefficient CL [-]', 'angle of attack [deg]'], liftLegend[0]));
    var span = spanLoads(condition);
    if (span)
      $.plot(loads, [
        {label: 'thrust per unit span dT/dr [N/m]', data: span.thrust},
        {label: 'torque per unit span dQ/dr [N m/m] (right axis)', data: span.torque, yaxis: 2}
      ], options('r/R [-]', ['dT/dr [N/m]', 'dQ/dr [N m/m]'], loadsLegend[0]));
    else
      // The page's own numbers, named as what they are.
      $.plot(loads, [
        {label: 'thrust integrand x 1000 (as printed) [-]', data: column(r, 0, 5)},
        {label: 'torque integrand x 1000 (as printed) [-] (right axis)', data: column(r, 0, 6),
         yaxis: 2}
      ], options('r/R [-]', ['thrust integrand x 1000 [-]', 'torque integrand x 1000 [-]'],
                 loadsLegend[0]));
  }

  $('head').append('<style type="text/css">' +
      '.skarvel-plot { font: 12px Arial, Helvetica, sans-serif; color: #000000; }' +
      '.skarvel-plot-title { font: bold 13px Arial, Helvetica, sans-serif; margin-top: 14px; }' +
      '.skarvel-legend { font: 12px Arial, Helvetica, sans-serif; margin: 4px 0 8px 40px; }' +
      '@media print { .skarvel-plot { page-break-inside: avoid; } }' +
      '</style>');

  var isMap = /\.map(\.html?)?$/i.test(window.location.pathname);
  var results = readResults();
  drawGeometry(readGeometry());
  drawSummary(results.rows, results.blocks, isMap);
  if (!isMap)
    for (var c = 0; c < results.conditions.length; ++c) drawCondition(results.conditions[c], c);
})(window.jQuery);
