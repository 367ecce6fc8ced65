#include "compute/threads/advance_ratio_sweep.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "compute/base/engine_state.h"
#include "compute/threads/engine_threads.h"

bool AnalyseAdvanceRatiosInParallel(int count, const std::function<void(int)>& analyse,
                                    const std::function<void(int)>& report) {
    const EngineSnapshot start = CaptureEngineState();
    std::vector<TaskOutput> tasks(static_cast<std::size_t>(count) + 1);
    {
        EngineWorkerPool pool(std::min(EngineThreadCount(), count));
        for (int j = 1; j <= count; ++j) {
            pool.submit([&, j] {
                tasks[static_cast<std::size_t>(j)] = RunCaptured(start, [&] { analyse(j); });
            });
        }
        // Reports and error text in the order of the advance ratios, each as
        // soon as its turn comes.
        for (int j = 1; j <= count; ++j) {
            pool.wait(j - 1);
            report(j);
            const int status = MergeTaskOutput(tasks[static_cast<std::size_t>(j)], false);
            if (status != 0) {
                except_ = status;
                return false;
            }
        }
    }
    RestoreCommonBlocks(tasks[static_cast<std::size_t>(count)].end);
    return true;
}
