// Loaded first by the browser check of the result pages: records every
// script error, failed script load and console error of the page, for
// page_check.js to report.
window.pageCheckErrors = [];
window.addEventListener('error', function (event) {
  var target = event.target;
  if (target && target !== window && (target.src || target.href)) {
    window.pageCheckErrors.push('cannot load ' + (target.src || target.href));
  } else {
    window.pageCheckErrors.push((event.message || 'script error') + ' (' +
                                (event.filename || '?') + ':' + (event.lineno || '?') + ')');
  }
}, true);
(function () {
  var original = console.error;
  console.error = function () {
    window.pageCheckErrors.push('console error: ' + Array.prototype.join.call(arguments, ' '));
    return original.apply(console, arguments);
  };
})();
