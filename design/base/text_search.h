// Searching a report's text in memory for a key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// The position of the first `key` in `text` at or after `from`; npos when
// there is none. Reports are full of blanks and '=': the search runs on the
// key's part after those it begins with, and the whole key is then compared
// in place.
//
//   std::size_t blocks = 0;
//   for (auto at = FindKey(page, "CONDITION ", 0); at != std::string_view::npos;
//        at = FindKey(page, "CONDITION ", at + 1))
//       ++blocks;
inline std::size_t FindKey(std::string_view text, std::string_view key, std::size_t from) {
    const std::size_t lead = std::min(key.find_first_not_of(" ="), key.size());
    const std::string_view anchor = key.substr(lead);
    for (std::size_t at = text.find(anchor, from + lead); at != std::string_view::npos;
         at = text.find(anchor, at + 1)) {
        if (text.compare(at - lead, lead, key.substr(0, lead)) == 0) return at - lead;
    }
    return std::string_view::npos;
}
