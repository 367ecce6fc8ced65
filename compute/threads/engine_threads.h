// Worker threads of the engine: how many there are, the copy of the engine
// state a worker starts from, and a small pool that runs tasks whose report
// text the calling thread merges in the written order.
//
// The engine state is per thread (engine_state.h). A task runs on a worker
// thread that first takes over a snapshot of the caller's state (common
// blocks, flags, the read-only polar tables); what the task writes to
// OUTPUT_FILE and ERROR_FILE goes into its TaskOutput, which the caller
// appends to the real files when the task's turn comes. So a run on N
// threads writes the same bytes as a run on one.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <ios>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// A C++ library without threads (MinGW's win32 thread model before GCC 13)
// builds the engine with one thread: EngineThreadCount() is then always 1.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define SKARVEL_ENGINE_THREADS 0
#else
#define SKARVEL_ENGINE_THREADS 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "compute/base/engine_state.h"
#include "compute/polar/polar_tables.h"

// Engine threads of the next run: the count set by SetEngineThreadCount
// when there is one, else SKARVEL_THREADS when it holds a positive number,
// else the hardware's thread count (at least 1).
int EngineThreadCount();
// Sets the count for this process (the driver's --threads); 0 goes back to
// SKARVEL_THREADS and the hardware default.
void SetEngineThreadCount(int threads);

// True on a worker thread of the pool: its tasks run their work themselves
// instead of spreading it further.
bool InEngineWorker();

// Runs `task` on a thread of its own and waits for it.
void RunOnOwnThread(const std::function<void()>& task);

// Runs `side` on a thread of its own while the calling thread runs `here`,
// and returns when both have ended; an exception of `side` is thrown on
// the calling thread after `here` has ended. With one engine thread, or
// where no thread can be started, the calling thread runs `side` and then
// `here` (not when `side` throws).
//
//   RunAlongside([&] { moved = MoveFile(); }, [&] { rows = ReadRows(text); });
void RunAlongside(const std::function<void()>& side, const std::function<void()>& here);

// The number format of a text stream (width is reset by every field).
struct StreamFormat {
    std::ios_base::fmtflags flags = std::ios_base::dec | std::ios_base::skipws;
    std::streamsize precision = 6;
    char fill = ' ';

    static StreamFormat Of(const std::ostream& out);
    void ApplyTo(std::ostream& out) const;
    bool operator==(const StreamFormat& o) const {
        return flags == o.flags && precision == o.precision && fill == o.fill;
    }
    bool operator!=(const StreamFormat& o) const { return !(*this == o); }
};

// One thread's engine state, as far as a task depends on it.
struct EngineSnapshot {
    S123 s123{};
    Geom geom{};
    Gauss gauss{};
    Gopt1 gopt1{};
    Gopt2 gopt2{};
    Drag drag{};
    Behind behind{};
    Gspec gspec{};
    Shape shape{};
    Amxum amxum{};
    SingleRead singleread{};
    std::string rootDirectory;
    bool standardAtmosphere = false;
    int status = 0;  // except_
    int pointNumber = 0;
    bool loadPolar = true;
    std::shared_ptr<float[]> polarTables;
    std::size_t polarSize = 0;
    PolarLayout layout = PolarLayout::None;
    StreamFormat output;
    StreamFormat error;
};

// The calling thread's state.
EngineSnapshot CaptureEngineState();
// Makes `state` the calling thread's state (the streams' files are not
// touched, only their number format).
void RestoreEngineState(const EngineSnapshot& state);
// Only the common blocks of `state`.
void RestoreCommonBlocks(const EngineSnapshot& state);

// While it lives, the calling thread's OUTPUT_FILE and ERROR_FILE write into
// two strings instead of their files; their buffers, states and number
// formats are restored when it ends.
class CapturedStreams {
public:
    CapturedStreams();
    CapturedStreams(const CapturedStreams&) = delete;
    CapturedStreams& operator=(const CapturedStreams&) = delete;
    ~CapturedStreams();

    std::string output() const { return output_.str(); }
    std::string error() const { return error_.str(); }

private:
    std::stringbuf output_;
    std::stringbuf error_;
    std::streambuf* savedOutput_;
    std::streambuf* savedError_;
    std::ios_base::iostate outputState_;
    std::ios_base::iostate errorState_;
    StreamFormat outputFormat_;
    StreamFormat errorFormat_;
};

// What a task wrote, its engine status at the end and the state it left.
struct TaskOutput {
    std::string output;  // OUTPUT_FILE text
    std::string error;   // ERROR_FILE text
    int status = 0;      // except_ at the end
    EngineSnapshot end;  // the thread's state at the end
};

// Runs `body` on the calling thread from `start`, with OUTPUT_FILE and
// ERROR_FILE writing into the returned TaskOutput. An exception of `body`
// becomes status 1 with an "INTERNAL ERROR" line, as in Proprun.
TaskOutput RunCaptured(const EngineSnapshot& start, const std::function<void()>& body);

// Appends a task's text to the calling thread's OUTPUT_FILE and ERROR_FILE
// and answers its status. With `takeFormats` the two streams take over the
// number formats the task left (a task that wrote the report itself).
int MergeTaskOutput(const TaskOutput& task, bool takeFormats);

// A fixed set of worker threads that run submitted tasks in the order of
// submission; wait(i) blocks until task i has finished. The destructor
// waits for every submitted task.
class EngineWorkerPool {
public:
    explicit EngineWorkerPool(int threads);
    EngineWorkerPool(const EngineWorkerPool&) = delete;
    EngineWorkerPool& operator=(const EngineWorkerPool&) = delete;
    ~EngineWorkerPool();

    // Index of the task (0, 1, ... in the order of submission).
    int submit(std::function<void()> task);
    void wait(int index);

private:
    std::vector<char> done_;
#if SKARVEL_ENGINE_THREADS
    void work();
    void stop();  // lets the workers finish the queue, then joins them

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<std::pair<int, std::function<void()>>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
#endif
};
