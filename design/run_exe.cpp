#include "design/run_exe.h"

#include <cctype>
#include <sstream>
#include <string>

#include "compute/driver/proprun.h"
#include "design/base/write_failure.h"
#include "design/except.h"

namespace {

const char kSource[] = "../../design/run_exe";

// The first lines of the engine's error file, each led by a new line, for
// the notice of a failed run; "" when the file is empty or missing.
std::string ErrorFileLines(const std::string& path) {
    constexpr int kMaxLines = 20;
    constexpr std::size_t kMaxLineChars = 300;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    std::string text, line;
    int lines = 0;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (lines == kMaxLines) {
            text += "\n  ...";
            break;
        }
        if (line.size() > kMaxLineChars) line = line.substr(0, kMaxLineChars) + "...";
        text += "\n  " + line;
        ++lines;
    }
    return text.empty() ? text : "\nThe engine's error file says:" + text;
}

}  // namespace

RunBlades::RunBlades(int handle, const std::string& polarPath, const std::string& workingDirectory,
                     bool standardAtmosphereFlag, const std::string& rootDirectory)
    : windowHandle(handle),
      iniName(workingDirectory + "proprun.ini"),
      errorName(workingDirectory + "ERROR.OUT"),
      polarName(polarPath),
      rootName(rootDirectory),
      standardAtmosphere(standardAtmosphereFlag) {
    if (polarName.empty()) {
        MessageBoxFyi(windowHandle,
                      "No polar database is named: the polar file path is empty. "
                      "Name the polar file in the project before running a computation.",
                      "Polar file error", 0, kSource, 40);
        throw PropRunError(3);
    }
    ResetDatabase();
}

RunBlades::~RunBlades() {
    CleanUp();
    errorStream.close();
    iniStream.close();
}

int RunBlades::Execute(const std::string& deck, const std::string& output) {
    lastStatus_ = kNotPrepared;
    writeFailures_.clear();
    try {
        iniStream.clear();
        iniStream.open(iniName, std::ios::out | std::ios::trunc);
        if (iniStream.is_open()) {
            iniStream << (standardAtmosphere ? "1" : "0") << "\n"
                      << deck << "\n"
                      << output << "\n"
                      << polarName << "\n"
                      << errorName << "\n"
                      << rootName << "\n";
        }
        FileWriteFailure failure;
        if (!iniStream.CloseChecked(&failure)) {
            writeFailures_.push_back(failure);
            ReportWriteFailure(windowHandle, failure, kSource, __LINE__);
            return kRunFailed;
        }

        const int status = Proprun(iniName.c_str());
        lastStatus_ = status;
        for (const FileWriteFailure& engineFailure : ProprunWriteFailures()) {
            writeFailures_.push_back(engineFailure);
            ReportWriteFailure(windowHandle, engineFailure, kSource, __LINE__);
        }
        if (status == 0) {
            const int checked = Check_error_file();
            // A result that is not a number is no result: the run has failed.
            const std::string nonFinite = FirstNonFiniteLine(output);
            if (nonFinite.empty()) return checked;
            const std::string message = "The results in \"" + output +
                                        "\" hold a value that is not a finite number (" +
                                        nonFinite + "); they are not used";
            MessageBoxModal(getGlobalHandle(), message.c_str(), "Computation Error", 0, kSource,
                            __LINE__);
            return kRunFailed;
        }

        const std::string title = "RuntimeError.ProprunStatus = " + std::to_string(status) + "\n" +
                                  "Input = " + deck + ErrorFileLines(errorName);
        MessageBoxModal(0, "Likely computation crash", title.c_str(), 0, kSource, 104);
    } catch (const std::exception&) {
        MessageBoxModal(0, "Likely computation crash", "The engine run could not be prepared", 0,
                        kSource, 104);
    }
    return kRunFailed;
}

int RunBlades::Check_error_file() {
    errorStream.clear();
    errorStream.open(errorName, std::ios::in | std::ios::binary);
    if (!errorStream.is_open()) return 0;
    errorStream.seekg(0, std::ios::end);
    const std::streamoff size = errorStream.tellg();
    int result = 0;
    if (size > 0) {
        const std::string text = "Check the error file \"" + errorName + "\" for details.";
        const std::string title = "Computation Error" + ErrorFileLines(errorName);
        MessageBoxModal(getGlobalHandle(), text.c_str(), title.c_str(), 0, kSource, 135);
        result = 1;
    }
    errorStream.close();
    errorStream.clear();
    return result;
}

// The first line of `path` that holds a number that is not finite ("nan",
// "-nan", "inf", "infinity" as a word of its own), with its line number;
// "" when there is none. The file is read at once and scanned in place: a
// map's page holds thousands of lines, and only letter runs of three or
// eight letters can be such a word.
std::string FirstNonFiniteLine(const std::string& path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) return "";
    std::ostringstream whole;
    whole << file.rdbuf();
    const std::string text = whole.str();
    // The character classes of the current locale, looked up once.
    bool alpha[256], alnum[256];
    for (int c = 0; c < 256; ++c) {
        alpha[c] = std::isalpha(c) != 0;
        alnum[c] = std::isalnum(c) != 0;
    }
    const auto is = [](const bool* table, char c) { return table[static_cast<unsigned char>(c)]; };
    const auto sameWord = [](const char* at, const char* word, std::size_t length) {
        for (std::size_t k = 0; k < length; ++k)
            if (std::tolower(static_cast<unsigned char>(at[k])) != word[k]) return false;
        return true;
    };
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        const char* line = text.data() + start;
        const std::size_t size = stop - start;
        for (std::size_t i = 0; i < size;) {
            if (!is(alpha, line[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < size && is(alpha, line[end])) ++end;
            const std::size_t length = end - i;
            const bool numberWord =
                (i == 0 || !is(alnum, line[i - 1])) && !(end < size && is(alnum, line[end]));
            if (numberWord &&
                ((length == 3 && (sameWord(line + i, "nan", 3) || sameWord(line + i, "inf", 3))) ||
                 (length == 8 && sameWord(line + i, "infinity", 8)))) {
                std::string shown(line, size);
                if (shown.size() > 200) shown = shown.substr(0, 200) + "...";
                return "line " + std::to_string(number) + ": " + shown;
            }
            i = end;
        }
        start = stop + 1;
    }
    return "";
}
