// The advance ratios of one operating-point block analysed on worker
// threads, their report and error text merged in the order of the ratios.
//
// The advance ratios of a block are independent of each other: each sets up
// its stations afresh and restarts its streak counters. A worker starts from
// a snapshot of the calling thread's engine state (engine_threads.h); what
// it writes to OUTPUT_FILE and ERROR_FILE is captured and appended when its
// turn comes, so a run on N threads writes the same bytes as a run on one.
#pragma once

#include <functional>

// Runs analyse(j) for j = 1..count on at most EngineThreadCount() worker
// threads. Then, on the calling thread and in the order of j, once j has
// finished: report(j), followed by the text j wrote. When j ended with a
// status other than 0, except_ takes it and the merge stops there: false.
// Otherwise the calling thread takes over the common blocks that the last
// advance ratio left, as after a run on one thread: true.
//
//   AnalyseAdvanceRatiosInParallel(
//       count, [&](int j) { points[j] = analyse(j); },
//       [&](int j) { for (const auto& p : points[j]) write(p); });
bool AnalyseAdvanceRatiosInParallel(int count, const std::function<void(int)>& analyse,
                                    const std::function<void(int)>& report);
