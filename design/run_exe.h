// Runs the computation engine on one input deck at a time and turns its two
// failure channels, a non-zero status and a non-empty error file, into
// notices for the user.
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "compute/base/checked_output.h"

class RunBlades {
public:
    // Builds the control-file and error-file paths in `workingDirectory`
    // (which ends with "/"), keeps the polar path, the atmosphere flag and
    // the installation root (the control file's last line, against which
    // the engine resolves relative paths), and asks the engine to read the
    // polar database afresh on its next run. An empty polar path is
    // refused: a notice in the log, then a PropRunError with code 3 is
    // thrown.
    RunBlades(int windowHandle, const std::string& polarPath, const std::string& workingDirectory,
              bool standardAtmosphere, const std::string& rootDirectory = std::string());
    RunBlades(const RunBlades&) = delete;
    RunBlades& operator=(const RunBlades&) = delete;
    // Releases the engine's polar tables.
    virtual ~RunBlades();

    // Answer of Execute for a run that failed: the engine answered a
    // non-zero status, or the run could not be made (lastStatus() tells
    // which).
    static constexpr int kRunFailed = -1;

    // Writes "proprun.ini" naming `deck` and `output`, runs the engine and
    // reports its outcome. Answers 0 when the engine succeeded, 1 when it
    // succeeded but wrote to the error file, kRunFailed when it failed
    // (reported in the log: "Likely computation crash" with the status and
    // the deck). Never throws. A control file that cannot be written
    // completely is reported (file and reason) and the engine is not run,
    // so that it cannot take a stale one; every file the engine could not
    // write is reported the same way.
    int Execute(const std::string& deck, const std::string& output);

    // Answers 1 (with a notice) when the error file is not empty, 0 when it
    // is empty or cannot be opened.
    int Check_error_file();

    // The engine's status of the last Execute (0 success; kNotPrepared
    // when the engine was not run).
    static constexpr int kNotPrepared = -999;
    int lastStatus() const { return lastStatus_; }
    // The files the last Execute could not write completely (the control
    // file, or the engine's output or error file); empty when all were
    // written.
    const std::vector<FileWriteFailure>& writeFailures() const { return writeFailures_; }

    // The output file of the last Execute as the engine left it (read once
    // for the check of its numbers), so that a job reads its result page
    // back from memory; empty when the run failed or the file could not be
    // read.
    const std::string& outputText() const { return outputText_; }

    const std::string& controlFile() const { return iniName; }
    const std::string& errorFile() const { return errorName; }

private:
    int windowHandle;
    std::string iniName;
    std::string errorName;
    std::string polarName;
    std::string rootName;
    std::ifstream errorStream;
    CheckedOutputFile iniStream;
    bool standardAtmosphere;
    int lastStatus_ = 0;
    std::vector<FileWriteFailure> writeFailures_;
    std::string outputText_;
};

// The first line of the file at `path` that holds a number that is not
// finite ("nan", "-nan", "inf", "infinity" as a word of its own), as
// "line N: <text>"; "" when there is none or the file cannot be read.
// Execute refuses a run whose output holds one.
std::string FirstNonFiniteLine(const std::string& path);
// The same for the text of such a file.
std::string FirstNonFiniteLineOfText(std::string_view text);
