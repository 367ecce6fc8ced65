#include "design/jobs/run_warnings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "compute/base/report_keys.h"
#include "design/base/file_text.h"
#include "design/base/text_search.h"
#include "design/except.h"
#include "design/results/result_rows.h"

namespace {

constexpr char kConditionKey[] = "========== CONDITION ";

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A missed target's warning: the key's words in lower case, the
// coefficients as written ("target missed by more than the search
// tolerance: CT 0.0072 for 0.0200 (-64.1 %)").
std::string TargetMissText(const std::string& line) {
    const std::size_t key = line.find(kTargetMissedWarningKey);
    std::string figures = line.substr(key + std::strlen(kTargetMissedWarningKey));
    const std::size_t forWord = figures.find(" FOR ");
    if (forWord != std::string::npos) figures.replace(forWord, 5, " for ");
    return Lowered(kTargetMissedWarningKey) + figures;
}

// The starts of the lines of `text` that hold `key`, added to `starts`.
void AddLinesHolding(std::string_view text, std::string_view key,
                     std::vector<std::size_t>* starts) {
    for (std::size_t at = FindKey(text, key, 0); at != std::string_view::npos;) {
        starts->push_back(at == 0 ? 0 : text.rfind('\n', at - 1) + 1);
        const std::size_t next = text.find('\n', at);
        if (next == std::string_view::npos) break;
        at = FindKey(text, key, next + 1);
    }
}

// The report's warnings that no summary column carries, by point (the
// number of the condition block they follow), in the words of the log.
std::map<int, std::vector<std::string>> TextWarnings(std::string_view page) {
    // Only the lines that hold one of the keys are looked at, found by
    // searching the whole text for each key: a map's page has thousands of
    // lines and a few warnings.
    const char* const keys[] = {kConditionKey, kTargetMissedWarningKey, kWakeLimitWarningKey,
                                kPolarRangeWarningKey};
    std::vector<std::size_t> starts;
    for (const char* key : keys) AddLinesHolding(page, key, &starts);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    std::map<int, std::vector<std::string>> warnings;
    int condition = 0;
    for (const std::size_t start : starts) {
        std::size_t end = page.find('\n', start);
        if (end == std::string_view::npos) end = page.size();
        std::string line(page.substr(start, end - start));
#ifdef _WIN32
        // The page is read in binary; a text stream would have taken the
        // carriage return of each line ending away.
        if (!line.empty() && line.back() == '\r') line.pop_back();
#endif
        if (line.find(kConditionKey) != std::string::npos) ++condition;
        if (line.find(kTargetMissedWarningKey) != std::string::npos) {
            // The reduced form names the row; the full form's warning
            // belongs to its condition block.
            const std::size_t row = line.find(kReducedRowWarningPrefix);
            const int point =
                row == std::string::npos
                    ? condition
                    : std::atoi(line.c_str() + row + std::strlen(kReducedRowWarningPrefix));
            warnings[point].push_back(TargetMissText(line));
            continue;
        }
        const bool wake = line.find(kWakeLimitWarningKey) != std::string::npos;
        const bool polar = line.find(kPolarRangeWarningKey) != std::string::npos;
        if (!wake && !polar) continue;
        std::string text = Lowered(line.substr(line.find("WARNING -- ") + 11));
        if (wake) text = "wake iteration at its pass limit (" + text + ")";
        warnings[condition].push_back(text);
    }
    return warnings;
}

std::vector<std::vector<std::string>> PointWarnings(const std::vector<ResultRow>& rows,
                                                    std::string_view page) {
    std::map<int, std::vector<std::string>> text = TextWarnings(page);
    std::vector<std::vector<std::string>> warnings;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Performance& p = rows[k].p;
        std::vector<std::string> found;
        if (p.NOTPOS == 1) found.push_back("angle of attack out of range, too high");
        if (p.NOTPOS == 2) found.push_back("point skipped");
        if (p.NOTPOS == 3) found.push_back("angle of attack out of range, too small");
        if (p.LSTALL != 0) found.push_back("stalled stations");
        if (p.LGIG != 0) found.push_back("angles of attack beyond the valid incidence range");
        if (p.MWARN != 0) found.push_back("supersonic sections");
        if (p.NCPERR != 0) found.push_back("blade-angle search converged poorly on CP or CT");
        if (p.WAKERR != 0) found.push_back("blade-angle search did not converge on CP or CT");
        const auto more = text.find(static_cast<int>(k) + 1);
        if (more != text.end()) found.insert(found.end(), more->second.begin(), more->second.end());
        warnings.push_back(std::move(found));
    }
    return warnings;
}

}  // namespace

std::vector<std::string> RunWarnings(const std::string& pagePath) {
    std::string page;
    if (!ReadFileText(pagePath, &page)) return {};
    return RunWarningsOfText(page);
}

std::vector<std::string> BladeWarningsOfText(std::string_view page) {
    std::vector<std::size_t> starts;
    AddLinesHolding(page, kBladeLimitWarningKey, &starts);
    std::vector<std::string> warnings;
    for (const std::size_t start : starts) {
        const std::size_t from = page.find(kBladeLimitWarningKey, start);
        std::size_t end = page.find('\n', from);
        if (end == std::string_view::npos) end = page.size();
        std::string text(page.substr(from + std::strlen(kBladeLimitWarningKey),
                                     end - from - std::strlen(kBladeLimitWarningKey)));
        if (!text.empty() && text.back() == '\r') text.pop_back();
        warnings.push_back(std::move(text));
    }
    return warnings;
}

std::vector<std::string> RunWarningsOfText(std::string_view page) {
    const std::vector<ResultRow> rows = ReadResultRowsOfText(page);
    const std::vector<std::vector<std::string>> points = PointWarnings(rows, page);
    std::vector<std::string> warnings;
    for (const std::string& blade : BladeWarningsOfText(page))
        warnings.push_back("designed blade: " + blade);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::vector<std::string>& found = points[k];
        if (found.empty()) continue;
        char J[32];
        std::snprintf(J, sizeof J, "%.3f", rows[k].p.J);
        std::string line = "point " + std::to_string(k + 1) + " (J = " + J + "): ";
        for (std::size_t i = 0; i < found.size(); ++i) line += (i ? "; " : "") + found[i];
        warnings.push_back(line);
    }
    return warnings;
}

std::vector<std::vector<std::string>> PointWarningsOfText(std::string_view page) {
    return PointWarnings(ReadResultRowsOfText(page), page);
}

void ReportWarnings(int handle, const std::string& pagePath,
                    const std::vector<std::string>& warnings, const char* source, int line) {
    if (warnings.empty()) return;
    std::string message = std::to_string(warnings.size()) + " point" +
                          (warnings.size() == 1 ? "" : "s") + " of " + pagePath +
                          " lie outside the range where the results hold:";
    for (const std::string& w : warnings) message += "\n  " + w;
    MessageBoxFyi(handle, message.c_str(), "Results with warnings", 0, source, line);
}

void ReportRunWarnings(int handle, const std::string& pagePath, const char* source, int line) {
    ReportWarnings(handle, pagePath, RunWarnings(pagePath), source, line);
}
