// The numbers of a line of a result page that holds numbers only (a row of
// a condition block's radial tables).
#pragma once

#include <string>
#include <vector>

// Reads every number of `line` into `numbers` as an input stream of the
// global locale reads doubles one after another; true when it read at least
// one and the line holds nothing else (white space aside). Plain decimals
// are converted directly, anything else by the stream. Example:
//   std::vector<double> n;
//   ReadNumberLine("    0.2000     21.11   -0.2206", n);  // true, {0.2, 21.11, -0.2206}
bool ReadNumberLine(const std::string& line, std::vector<double>& numbers);
