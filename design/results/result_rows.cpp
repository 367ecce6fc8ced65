#include "design/results/result_rows.h"

#include <cstring>
#include <istream>
#include <locale>
#include <streambuf>

#include "compute/base/report_keys.h"
#include "design/base/file_text.h"
#include "design/base/text_search.h"
#include "design/getperf.h"

namespace {

// A stream buffer that reads text in memory without copying it; its
// reader may take characters off it directly.
class TextViewBuffer : public std::streambuf {
public:
    explicit TextViewBuffer(std::string_view text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
    const char* next() const { return gptr(); }
    const char* end() const { return egptr(); }
    void skipTo(const char* at) { setg(eback(), const_cast<char*>(at), egptr()); }
};

// Whether a stream's reading of a number from `at` fails at once: nothing
// but blanks is left, or the first other character cannot begin a number.
bool NoNumberAt(const char* at, const char* end) {
    while (at != end && std::isspace(*at, std::locale::classic())) ++at;
    return at == end || *at == '\0' || std::strchr("+-.0123456789", *at) == nullptr;
}

// The next summary row of `buffer`: taken off the buffer directly where its
// columns are plain (the engine's rows), else read by a stream.
bool ReadRow(TextViewBuffer& buffer, bool plainLocale, ResultRow* row) {
    const char* at = buffer.next();
    if (plainLocale) {
        if (ReadPlainPerformanceRow(&at, buffer.end(), &row->p, &row->efficiency)) {
            buffer.skipTo(at);
            return true;
        }
        // The text after a block's rows.
        if (NoNumberAt(at, buffer.end())) return false;
    }
    std::istream in(&buffer);
    return ReadPerformanceRow(in, &row->p, &row->efficiency);
}

// Where the page's lines stop being readable by a line scanner: the start
// of the first line longer than kScanLineChars, whose reading fails and
// ends every search; the text's size when there is none. A window of that
// many characters from a line's start holds a line break unless the line
// is too long, and every line that starts up to its last break is short.
std::size_t ScannableEnd(std::string_view text) {
    const std::size_t window = kScanLineChars + 1;
    std::size_t start = 0;
    while (text.size() - start > static_cast<std::size_t>(kScanLineChars)) {
        std::size_t last = start + window;
        while (last > start && text[last - 1] != '\n') --last;
        if (last == start) return start;
        start = last;
    }
    return text.size();
}

// The end (its newline, or the text's end) of the first line from `from`
// that the scanner takes for a heading: before any NUL character it holds
// the key and is longer than it (Scan::Search_For_KEY). npos when no line
// before `scannable` does.
std::size_t HeadingLineEnd(std::string_view text, std::size_t from, std::size_t scannable,
                           std::string_view key) {
    const char* const begin = text.data();
    const std::string_view readable = text.substr(0, scannable);
    while (from < scannable) {
        const std::size_t at = FindKey(readable, key, from);
        if (at == std::string_view::npos) return at;
        const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
        std::size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const void* nul = std::memchr(begin + lineStart, '\0', lineEnd - lineStart);
        const std::size_t shown =
            nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : lineEnd;
        if (at + key.size() <= shown && shown - lineStart > key.size()) return lineEnd;
        from = lineEnd + 1;
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<ResultRow> ReadResultRows(const std::string& path) {
    std::string text;
    if (!ReadFileText(path, &text)) return {};
    return ReadResultRowsOfText(text);
}

std::vector<ResultRow> ReadResultRowsOfText(std::string_view text) {
    std::vector<ResultRow> rows;
    const std::string_view key = kPerformanceRowKey;
    const std::size_t scannable = ScannableEnd(text);
    const bool plainLocale = std::locale() == std::locale::classic();
    std::size_t from = 0;
    for (;;) {
        const std::size_t headingEnd = HeadingLineEnd(text, from, scannable, key);
        // A heading on the last line, without its newline, has nothing below.
        if (headingEnd == std::string_view::npos || headingEnd == text.size()) break;
        from = headingEnd + 1;
        // The row stands on the second line below the heading.
        const std::size_t between = text.find('\n', from);
        if (between == std::string_view::npos) break;
        TextViewBuffer buffer(text.substr(between + 1));
        ResultRow row;
        if (!ReadRow(buffer, plainLocale, &row)) break;
        rows.push_back(row);
        // The reduced form has one heading for all its rows: take the rows
        // that follow directly, up to the first text that is not a row.
        while (ReadRow(buffer, plainLocale, &row)) rows.push_back(row);
    }
    return rows;
}
