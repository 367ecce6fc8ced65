#include "compute/driver/proprun.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "compute/base/deck_reader.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/base/polar_path.h"
#include "compute/driver/case_reader.h"
#include "compute/driver/parallel_cases.h"
#include "compute/g_geom_p.h"
#include "compute/lifting_line/design_report.h"
#include "compute/lifting_line/lifting_line.h"
#include "compute/lifting_line/prescribed_loading.h"
#include "compute/make_geo.h"
#include "compute/polar/binary_file.h"

namespace {

// Working arrays of the driver, reused by every case.
thread_local float coefficients[kMaxCoefficients];
thread_local LiftingLineWork work;

// Files of the current run that could not be opened or written completely.
thread_local std::vector<FileWriteFailure> writeFailures;

void NoteWriteFailure(const CheckedOutputFile& file) {
    if (file.error() != 0) writeFailures.push_back(file.failure());
}

struct ControlFile {
    bool standardAtmosphere = false;
    std::string input, output, polar, error, root;
};

// Reads the six lines of the control file; false when it cannot be opened
// or holds fewer lines.
bool ReadControlFile(const char* path, ControlFile* control) {
    INI_FILE.clear();
    INI_FILE.open(path);
    if (!INI_FILE.is_open()) return false;
    std::string lines[6];
    bool complete = true;
    for (std::string& line : lines) {
        if (!std::getline(INI_FILE, line)) {
            complete = false;
            break;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    INI_FILE.close();
    INI_FILE.clear();
    if (!complete) return false;
    int flag = 0;
    if (std::sscanf(lines[0].c_str(), "%d", &flag) != 1) flag = 0;
    control->standardAtmosphere = flag != 0;
    control->input = lines[1];
    control->output = lines[2];
    control->polar = lines[3];
    control->error = lines[4];
    control->root = lines[5];
    return true;
}

// Every run starts its text files in the default notation and precision.
void ResetFormat(std::ostream& out) {
    out.flags(std::ios_base::dec | std::ios_base::skipws);
    out.precision(6);
    out.width(0);
    out.fill(' ');
}

// The design step of the case's problem type.
void Design() {
    switch (s123_.CODE) {
        case 1:
            gopt_1__(coefficients, &s123_.NUM, &s123_.NUMM1, work.collocation, work.rhs,
                     work.solution, work.circulation, work.pivots1, work.pivots2, &work.firstCall);
            break;
        case 2:
            gopt_2__(coefficients);
            break;
        case 3:
            g_spec__(coefficients, &s123_.NUMM1, work.circulation, work.rhs, work.solution,
                     work.pivots2);
            break;
        default:
            break;
    }
}

// The analysis of the performance case whose header has been read (on a
// worker thread: with that thread's working arrays).
void AnalyseCase() {
    work.firstCall = 1;
    point_number = 0;
    g_geom__(coefficients, work.circulation, work.rhs, work.solution, work.pivots2, &s123_.NUMM1,
             &loadPolarDatabase);
}

// Runs one case whose header has been read; tells how the run goes on.
CaseEnd RunCase() {
    work.firstCall = 1;
    Design();
    if (except_ != PROPRUN_OK) return CaseEnd::kStop;
    if (s123_.CODE == 4) {
        AnalyseCase();
    } else {
        output_(coefficients);
        if (except_ != PROPRUN_OK) return CaseEnd::kStop;
        int geometrySwitch = 0;
        if (!ReadDeckInt(&geometrySwitch, "the geometry switch")) return CaseEnd::kStop;
        if (geometrySwitch == 1) return CaseEnd::kFinish;
        make_geometry(coefficients, &loadPolarDatabase);
    }
    if (except_ != PROPRUN_OK) return CaseEnd::kStop;
    return ReadCaseEnd();
}

int Run(const char* controlFile) {
    ControlFile control;
    if (controlFile == nullptr || !ReadControlFile(controlFile, &control))
        return PROPRUN_CONTROL_NOT_OPENED;
    isStandardAtmosphere = control.standardAtmosphere;
    root_directory = control.root;

    ERROR_FILE.clear();
    ERROR_FILE.open(control.error, std::ios::out | std::ios::trunc);
    if (!ERROR_FILE.is_open()) {
        NoteWriteFailure(ERROR_FILE);
        return PROPRUN_FILE_NOT_OPENED;
    }
    ResetFormat(ERROR_FILE);

    INPUT_FILE.clear();
    INPUT_FILE.open(control.input);
    if (!INPUT_FILE.is_open()) {
        ERROR_FILE << "Bad input file: " << control.input << "\n";
        CloseFiles();
        return PROPRUN_FILE_NOT_OPENED;
    }
    if (control.output == control.input) {
        ERROR_FILE << "\n\n   *** OUTPUT  file = INPUT file ****\n";
        CloseFiles();
        return PROPRUN_OUTPUT_IS_INPUT;
    }
    OUTPUT_FILE.clear();
    OUTPUT_FILE.open(control.output, std::ios::out | std::ios::trunc);
    if (!OUTPUT_FILE.is_open()) {
        ERROR_FILE << "Unable to open computations output file for writing: " << control.output
                   << "\n";
        NoteWriteFailure(OUTPUT_FILE);
        CloseFiles();
        return PROPRUN_FILE_NOT_OPENED;
    }
    ResetFormat(OUTPUT_FILE);
    // A relative polar path is taken from the root, as the set-up checked it.
    const std::string polarFile = ResolvedPolarPath(control.polar, control.root);
    if (loadPolarDatabase && POLAR_FILE.open(polarFile.c_str(), "rb") == nullptr) {
        ERROR_FILE << "Bad polar file: " << control.polar
                   << (polarFile != control.polar ? " (taken as " + polarFile + ")" : "") << "\n";
        CloseFiles();
        return PROPRUN_POLAR_NOT_OPENED;
    }

    std::time_t start = std::time(nullptr);
    // Performance cases that other cases follow go to worker threads while
    // the deck is read on; everything else runs here, after their reports.
    ParallelCases parallel(control.input, AnalyseCase);
    for (;;) {
        bool deckEnds = false;
        const ParallelCases::Step step = parallel.dispatchNext(&deckEnds);
        if (step == ParallelCases::Step::kStop) break;
        if (step == ParallelCases::Step::kDispatched) {
            if (!deckEnds) continue;
            if (parallel.mergeAll()) timstm_(&start);
            break;
        }
        if (!parallel.mergeAll()) break;
        init_();
        if (except_ != PROPRUN_OK) break;
        const CaseEnd end = RunCase();
        if (end == CaseEnd::kStop) break;
        // A report that can no longer be written is not worth computing on.
        if (OUTPUT_FILE.error() != 0) break;
        if (end == CaseEnd::kFinish) {
            timstm_(&start);
            break;
        }
    }
    CloseFiles();
    return except_;
}

}  // namespace

int Proprun(const char* controlFile) {
    writeFailures.clear();
    try {
        const int status = Run(controlFile);
        if (status != 0 || writeFailures.empty()) return status;
        except_ = PROPRUN_OUTPUT_NOT_WRITTEN;
        return except_;
    } catch (const std::exception& failure) {
        if (ERROR_FILE.is_open())
            ERROR_FILE << "\nINTERNAL ERROR: " << failure.what() << "\n  ---PROGRAM HALTED\n";
    } catch (...) {
        if (ERROR_FILE.is_open()) ERROR_FILE << "\nINTERNAL ERROR\n  ---PROGRAM HALTED\n";
    }
    try {
        CloseFiles();
    } catch (...) {
    }
    except_ = PROPRUN_COMPUTATION_FAILED;
    return except_;
}

const std::vector<FileWriteFailure>& ProprunWriteFailures() { return writeFailures; }

void CloseFiles() {
    const bool outputOpen = OUTPUT_FILE.is_open();
    const bool errorOpen = ERROR_FILE.is_open();
    OUTPUT_FILE.clear();
    OUTPUT_FILE.close();
    if (outputOpen) NoteWriteFailure(OUTPUT_FILE);
    ERROR_FILE.clear();
    ERROR_FILE.close();
    if (errorOpen) NoteWriteFailure(ERROR_FILE);
    INPUT_FILE.clear();
    INPUT_FILE.close();
}

void CleanUp() {
    polar.reset();
    polar_size = 0;
    POLAR_FILE.close();
}

void ResetDatabase() { loadPolarDatabase = true; }
