#include "compute/threads/engine_threads.h"
#include "compute/base/engine_status.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <system_error>

namespace {

std::atomic<int> threadCountOverride{0};
thread_local bool inWorker = false;

}  // namespace

int EngineThreadCount() {
#if !SKARVEL_ENGINE_THREADS
    return 1;
#endif
    const int set = threadCountOverride.load();
    if (set > 0) return set;
    if (const char* text = std::getenv("SKARVEL_THREADS")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0)
            return value > 256 ? 256 : static_cast<int>(value);
    }
#if SKARVEL_ENGINE_THREADS
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
#else
    return 1;
#endif
}

void SetEngineThreadCount(int threads) { threadCountOverride.store(threads > 0 ? threads : 0); }

bool InEngineWorker() { return inWorker; }

void RunOnOwnThread(const std::function<void()>& task) {
#if SKARVEL_ENGINE_THREADS
    std::thread own(task);
    own.join();
#else
    task();  // not reached: without threads nothing is spread
#endif
}

void RunAlongside(const std::function<void()>& side, const std::function<void()>& here) {
#if SKARVEL_ENGINE_THREADS
    if (EngineThreadCount() > 1) {
        std::exception_ptr failure;
        std::thread other;
        try {
            other = std::thread([&] {
                try {
                    side();
                } catch (...) {
                    failure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: in turn, below.
        }
        if (other.joinable()) {
            try {
                here();
            } catch (...) {
                other.join();
                throw;
            }
            other.join();
            if (failure) std::rethrow_exception(failure);
            return;
        }
    }
#endif
    side();
    here();
}

StreamFormat StreamFormat::Of(const std::ostream& out) {
    StreamFormat f;
    f.flags = out.flags();
    f.precision = out.precision();
    f.fill = out.fill();
    return f;
}

void StreamFormat::ApplyTo(std::ostream& out) const {
    out.flags(flags);
    out.precision(precision);
    out.fill(fill);
}

EngineSnapshot CaptureEngineState() {
    EngineSnapshot s;
    s.s123 = s123_;
    s.geom = geom_;
    s.gauss = gauss_;
    s.gopt1 = gopt1_;
    s.gopt2 = gopt2_;
    s.drag = drag_;
    s.behind = behind_;
    s.gspec = gspec_;
    s.shape = shape_;
    s.amxum = amxum_;
    s.singleread = singleread_;
    s.rootDirectory = root_directory;
    s.standardAtmosphere = isStandardAtmosphere;
    s.status = except_;
    s.pointNumber = point_number;
    s.loadPolar = loadPolarDatabase;
    s.polarTables = polar;
    s.polarSize = polar_size;
    s.layout = polar_layout;
    s.output = StreamFormat::Of(OUTPUT_FILE);
    s.error = StreamFormat::Of(ERROR_FILE);
    return s;
}

void RestoreCommonBlocks(const EngineSnapshot& s) {
    s123_ = s.s123;
    geom_ = s.geom;
    gauss_ = s.gauss;
    gopt1_ = s.gopt1;
    gopt2_ = s.gopt2;
    drag_ = s.drag;
    behind_ = s.behind;
    gspec_ = s.gspec;
    shape_ = s.shape;
    amxum_ = s.amxum;
    singleread_ = s.singleread;
}

void RestoreEngineState(const EngineSnapshot& s) {
    RestoreCommonBlocks(s);
    root_directory = s.rootDirectory;
    isStandardAtmosphere = s.standardAtmosphere;
    except_ = s.status;
    point_number = s.pointNumber;
    loadPolarDatabase = s.loadPolar;
    polar = s.polarTables;
    polar_size = s.polarSize;
    polar_layout = s.layout;
    s.output.ApplyTo(OUTPUT_FILE);
    s.error.ApplyTo(ERROR_FILE);
}

CapturedStreams::CapturedStreams()
    : outputState_(OUTPUT_FILE.rdstate()),
      errorState_(ERROR_FILE.rdstate()),
      outputFormat_(StreamFormat::Of(OUTPUT_FILE)),
      errorFormat_(StreamFormat::Of(ERROR_FILE)) {
    savedOutput_ = OUTPUT_FILE.rdbuf(&output_);
    savedError_ = ERROR_FILE.rdbuf(&error_);
}

CapturedStreams::~CapturedStreams() {
    OUTPUT_FILE.rdbuf(savedOutput_);
    ERROR_FILE.rdbuf(savedError_);
    OUTPUT_FILE.clear(outputState_);
    ERROR_FILE.clear(errorState_);
    outputFormat_.ApplyTo(OUTPUT_FILE);
    errorFormat_.ApplyTo(ERROR_FILE);
}

TaskOutput RunCaptured(const EngineSnapshot& start, const std::function<void()>& body) {
    TaskOutput result;
    {
        CapturedStreams captured;
        RestoreEngineState(start);
        try {
            body();
        } catch (const std::exception& failure) {
            ERROR_FILE << "\nINTERNAL ERROR: " << failure.what() << "\n  ---PROGRAM HALTED\n";
            except_ = PROPRUN_COMPUTATION_FAILED;
        } catch (...) {
            ERROR_FILE << "\nINTERNAL ERROR\n  ---PROGRAM HALTED\n";
            except_ = PROPRUN_COMPUTATION_FAILED;
        }
        result.status = except_;
        result.end = CaptureEngineState();
        result.output = captured.output();
        result.error = captured.error();
    }
    return result;
}

int MergeTaskOutput(const TaskOutput& task, bool takeFormats) {
    OUTPUT_FILE.write(task.output.data(), static_cast<std::streamsize>(task.output.size()));
    ERROR_FILE.write(task.error.data(), static_cast<std::streamsize>(task.error.size()));
    if (takeFormats) {
        task.end.output.ApplyTo(OUTPUT_FILE);
        task.end.error.ApplyTo(ERROR_FILE);
    }
    return task.status;
}

#if SKARVEL_ENGINE_THREADS

EngineWorkerPool::EngineWorkerPool(int threads) {
    try {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    } catch (...) {
        // A thread the system would not start: the ones started are joined
        // before the failure goes on (a joinable thread destroyed unjoined
        // would end the process), and the engine reports it as a failed run.
        stop();
        throw;
    }
}

EngineWorkerPool::~EngineWorkerPool() { stop(); }

void EngineWorkerPool::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

int EngineWorkerPool::submit(std::function<void()> task) {
    int index;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        index = static_cast<int>(done_.size());
        done_.push_back(0);
        queue_.emplace_back(index, std::move(task));
    }
    queued_.notify_one();
    return index;
}

void EngineWorkerPool::wait(int index) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return done_[static_cast<std::size_t>(index)] != 0; });
}

void EngineWorkerPool::work() {
    inWorker = true;
    for (;;) {
        std::pair<int, std::function<void()>> next;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, nothing left
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        next.second();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_[static_cast<std::size_t>(next.first)] = 1;
        }
        finished_.notify_all();
    }
}

#else

// Without threads (never used: the count is 1) each task runs at once.
EngineWorkerPool::EngineWorkerPool(int) {}
EngineWorkerPool::~EngineWorkerPool() = default;

int EngineWorkerPool::submit(std::function<void()> task) {
    task();
    done_.push_back(1);
    return static_cast<int>(done_.size()) - 1;
}

void EngineWorkerPool::wait(int) {}

#endif
