// Several files written as one result: each under a fresh temporary name
// beside its own (created exclusively, so never through a link), then all
// renamed into place. A reader sees the earlier files or the new ones, never
// a file cut short by a kill or a full disk.
#pragma once

#include <string>
#include <vector>

struct FileText {
    std::string path;
    std::string text;
};

// Writes every file of `files`; false with the reason (naming the file)
// when one cannot be written or its place holds a symbolic link. On
// failure no new file takes its name and the earlier files at those paths
// are removed: they belong to a result that has been replaced (the caller
// writes them after their result page has taken its name). Example:
//   if (!WriteFilesTogether({{"a.csv", csv}, {"a.json", json}}, problem)) ...
bool WriteFilesTogether(const std::vector<FileText>& files, std::string& problem);
