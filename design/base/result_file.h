// Result pages written whole or not at all: the engine writes a page under
// a temporary name beside its own, and the page takes its name only when
// the run has succeeded, in one rename. A reader never sees a page cut
// short, and a failed run leaves the page of an earlier run as it was.
#pragma once

#include <functional>
#include <string>

// The temporary name of the result page `path` while it is being written.
inline std::string PartialResultPath(const std::string& path) { return path + ".part"; }

// Puts the complete page PartialResultPath(`path`) in the place of `path`;
// false after a notice naming both files and the reason.
bool CommitResultFile(int handle, const std::string& path, const char* source, int line);
// The same, with `alongside` run meanwhile on the calling thread: with more
// than one engine thread the page takes its name on a thread of its own (a
// rename over an earlier page waits while the file system frees that
// page's blocks), else first.
//
//   CommitResultFile(handle, page, kSource, __LINE__, [&] { rows = ReadRows(text); });
bool CommitResultFile(int handle, const std::string& path, const char* source, int line,
                      const std::function<void()>& alongside);

// After a failed run: removes the partial page and says in a notice that
// `path`, when it exists, still holds the results of an earlier run.
void KeepEarlierResult(int handle, const std::string& path, const char* source, int line);
