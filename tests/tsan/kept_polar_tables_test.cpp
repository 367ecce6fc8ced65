// Threads that load the same polar database at once, each with its own
// engine state, as engines on several threads of one process do: the first
// load is kept and handed to the others, and every thread reads the shared
// tables. Run under ThreadSanitizer; the kept loads must be published and
// taken under their lock.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "compute/base/engine_state.h"
#include "compute/polar/binary_file.h"
#include "compute/polar/polar_tables.h"
#include "compute/polar/polar_tables_cache.h"

namespace {

TEST(KeptPolarTables, ThreadsLoadingOneDatabaseShareItWithoutRaces) {
    forget_kept_polar_tables();
    const std::string database = std::string(SKARVEL_SOURCE_DIR) + "/data/naca4_polars.bin";
    constexpr int kThreads = 4;
    std::vector<float> sums(kThreads, 0.0f);
    std::vector<int> statuses(kThreads, -99);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (PolarLayout layout : {PolarLayout::Performance, PolarLayout::Design}) {
                except_ = 0;
                POLAR_FILE.open(database.c_str(), "rb");
                bool load = true;
                ensure_polar_tables(layout, &load);
                statuses[t] = except_;
                if (except_ != 0) return;
                for (std::size_t i = 0; i < polar_size; i += 97) sums[t] += polar[i];
            }
            release_polar_tables();
        });
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(statuses[t], 0) << "thread " << t;
        EXPECT_EQ(sums[t], sums[0]) << "thread " << t;
    }
    forget_kept_polar_tables();
}

}  // namespace
