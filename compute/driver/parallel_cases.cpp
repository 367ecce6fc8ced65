#include "compute/driver/parallel_cases.h"

#include <utility>

#include "compute/base/engine_status.h"
#include "compute/driver/case_reader.h"
#include "compute/g_geom_p.h"
#include "compute/polar/polar_tables.h"

namespace {

// The number format a performance case leaves its report in: its last
// numbers are fixed-point fields, the summary ends with precision 4. A case
// whose predecessor is still running starts from this; should the
// predecessor leave another, the case runs again from that one.
StreamFormat AfterReport(StreamFormat f) {
    f.flags = (f.flags & ~std::ios_base::floatfield) | std::ios_base::fixed;
    f.precision = 4;
    return f;
}

bool TablesReady() {
    return !loadPolarDatabase && polar && polar_layout == PolarLayout::Performance;
}

}  // namespace

ParallelCases::ParallelCases(std::string deckPath, std::function<void()> analyse)
    : deckPath_(std::move(deckPath)), analyse_(std::move(analyse)) {}

ParallelCases::~ParallelCases() = default;  // the pool waits for its tasks

void ParallelCases::run(Case* c) const {
    c->result = RunCaptured(c->start, [&] {
        INPUT_FILE.clear();
        INPUT_FILE.open(deckPath_);
        INPUT_FILE.seekg(c->body);
        analyse_();
        INPUT_FILE.close();
        INPUT_FILE.clear();
    });
}

ParallelCases::Step ParallelCases::dispatchNext(bool* deckEnds) {
    *deckEnds = false;
    if (EngineThreadCount() < 2 || InEngineWorker()) return Step::kNotDispatched;
    const std::streampos begin = INPUT_FILE.tellg();
    if (begin == std::streampos(-1)) return Step::kNotDispatched;
    const EngineSnapshot before = CaptureEngineState();

    auto c = std::make_unique<Case>();
    bool clean;
    {
        CapturedStreams silent;
        init_();
        clean = except_ == PROPRUN_OK && s123_.CODE == 4 && silent.output().empty() &&
                silent.error().empty();
        c->body = INPUT_FILE.tellg();
    }
    if (clean && !TablesReady()) {
        if (!cases_.empty()) {
            clean = false;
        } else {
            // Nothing is pending: here a run on one thread loads the tables,
            // as the first step of the analysis.
            ensure_polar_tables(PolarLayout::Performance, &loadPolarDatabase);
            if (except_ != PROPRUN_OK) return Step::kStop;
        }
    }
    c->start = CaptureEngineState();
    CaseEnd end = CaseEnd::kStop;
    if (clean) {
        CapturedStreams silent;
        clean = read_past_performance_case();
        if (clean) end = ReadCaseEnd();
        clean = clean && end != CaseEnd::kStop && except_ == PROPRUN_OK &&
                silent.output().empty() && silent.error().empty();
    }
    // The only case of a deck spreads its advance ratios instead.
    if (clean && end == CaseEnd::kFinish && cases_.empty()) clean = false;
    if (!clean) {
        EngineSnapshot back = before;
        back.polarTables = polar;  // tables loaded on the way stay loaded
        back.polarSize = polar_size;
        back.layout = polar_layout;
        back.loadPolar = loadPolarDatabase;
        back.shape = shape_;
        back.amxum = amxum_;
        RestoreEngineState(back);
        INPUT_FILE.clear();
        INPUT_FILE.seekg(begin);
        return Step::kNotDispatched;
    }

    c->start.output =
        cases_.empty() ? StreamFormat::Of(OUTPUT_FILE) : AfterReport(StreamFormat::Of(OUTPUT_FILE));
    if (!pool_) pool_ = std::make_unique<EngineWorkerPool>(EngineThreadCount());
    Case* task = c.get();
    c->task = pool_->submit([this, task] { run(task); });
    cases_.push_back(std::move(c));
    *deckEnds = end == CaseEnd::kFinish;
    return Step::kDispatched;
}

bool ParallelCases::mergeAll() {
    bool going = true;
    for (const std::unique_ptr<Case>& c : cases_) {
        pool_->wait(c->task);
        if (!going) continue;
        const StreamFormat actual = StreamFormat::Of(OUTPUT_FILE);
        if (c->start.output != actual) {
            c->start.output = actual;
            RunOnOwnThread([&] { run(c.get()); });
        }
        MergeTaskOutput(c->result, false);
        RestoreEngineState(c->result.end);
        going = except_ == PROPRUN_OK && OUTPUT_FILE.error() == 0;
    }
    cases_.clear();
    return going;
}
