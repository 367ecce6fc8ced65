// The whole content of a file, read in one piece: the result checks read a
// page of several hundred kilobytes once and look at it in memory.
#pragma once

#include <string>

// Reads the file at `path`, byte for byte, into `text`; false (and `text`
// empty) when it cannot be opened or read.
//
//   std::string page;
//   if (ReadFileText(pagePath, &page)) rows = ReadResultRowsOfText(page);
bool ReadFileText(const std::string& path, std::string* text);
