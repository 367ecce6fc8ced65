#include "design/base/write_failure.h"

#include "design/except.h"

void ReportWriteFailure(int handle, const FileWriteFailure& failure, const char* source, int line) {
    MessageBoxFyi(handle, failure.Text().c_str(), "File not written", 0, source, line);
}

bool CloseAndReport(CheckedOutputFile& file, int handle, const char* source, int line) {
    FileWriteFailure failure;
    if (file.CloseChecked(&failure)) return true;
    ReportWriteFailure(handle, failure, source, line);
    return false;
}

void ReportIncompleteFile(int handle, const std::string& path, const char* source, int line) {
    const std::string message = "Incomplete file, not used as a result: " + path;
    MessageBoxFyi(handle, message.c_str(), "Job stopped", 0, source, line);
}
