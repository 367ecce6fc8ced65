#include "design/run_exe.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "compute/driver/proprun.h"
#include "design/base/file_text.h"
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
    outputText_.clear();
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
            ReadFileText(output, &outputText_);
            const std::string nonFinite = FirstNonFiniteLineOfText(outputText_);
            if (nonFinite.empty()) return checked;
            outputText_.clear();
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

std::string FirstNonFiniteLine(const std::string& path) {
    std::string text;
    if (!ReadFileText(path, &text)) return "";
    return FirstNonFiniteLineOfText(text);
}

// A map's page holds thousands of lines, mostly digits and blanks. Each of
// the words looked for holds an 'n', so only the letter runs around the
// page's (few) n's are looked at; the character classes are those of the
// current locale, looked up once.
std::string FirstNonFiniteLineOfText(std::string_view text) {
    bool alpha[256], alnum[256];
    // Whether 'n' and 'N' are the only characters that read as an 'n'.
    bool onlyTwoNs = true;
    for (int c = 0; c < 256; ++c) {
        alpha[c] = std::isalpha(c) != 0;
        alnum[c] = std::isalnum(c) != 0;
        if (std::tolower(c) == 'n' && c != 'n' && c != 'N') onlyTwoNs = false;
    }
    const auto is = [](const bool* table, char c) { return table[static_cast<unsigned char>(c)]; };
    const auto sameWord = [](const char* at, const char* word, std::size_t length) {
        for (std::size_t k = 0; k < length; ++k)
            if (std::tolower(static_cast<unsigned char>(at[k])) != word[k]) return false;
        return true;
    };
    const char* const begin = text.data();
    const std::size_t size = text.size();
    // The next 'n' or 'N' at or after `from` (every letter where another
    // character reads as an 'n' too); `size` when there is none.
    std::size_t lower = 0, upper = 0;
    bool lowerKnown = false, upperKnown = false;
    const auto nextCandidate = [&](std::size_t from) -> std::size_t {
        if (!onlyTwoNs) return from;
        if (!lowerKnown || lower < from) {
            const void* at = from < size ? std::memchr(begin + from, 'n', size - from) : nullptr;
            lower = at ? static_cast<std::size_t>(static_cast<const char*>(at) - begin) : size;
            lowerKnown = true;
        }
        if (!upperKnown || upper < from) {
            const void* at = from < size ? std::memchr(begin + from, 'N', size - from) : nullptr;
            upper = at ? static_cast<std::size_t>(static_cast<const char*>(at) - begin) : size;
            upperKnown = true;
        }
        return std::min(lower, upper);
    };
    for (std::size_t i = nextCandidate(0); i < size; i = nextCandidate(i)) {
        if (!is(alpha, begin[i])) {
            ++i;
            continue;
        }
        // The letter run around i; no run holds a line break.
        std::size_t start = i, end = i;
        while (start > 0 && is(alpha, begin[start - 1])) --start;
        while (end < size && is(alpha, begin[end])) ++end;
        const std::size_t length = end - start;
        const bool numberWord =
            (start == 0 || !is(alnum, begin[start - 1])) && !(end < size && is(alnum, begin[end]));
        if (numberWord && ((length == 3 && (sameWord(begin + start, "nan", 3) ||
                                            sameWord(begin + start, "inf", 3))) ||
                           (length == 8 && sameWord(begin + start, "infinity", 8)))) {
            const std::size_t lineStart = text.rfind('\n', start) + 1;  // npos + 1 is 0
            std::size_t lineEnd = text.find('\n', start);
            if (lineEnd == std::string_view::npos) lineEnd = size;
            const long number = 1 + std::count(begin, begin + lineStart, '\n');
            std::string shown(begin + lineStart, lineEnd - lineStart);
            if (shown.size() > 200) shown = shown.substr(0, 200) + "...";
            return "line " + std::to_string(number) + ": " + shown;
        }
        i = end;
    }
    return "";
}
