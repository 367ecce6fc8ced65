#include "compute/base/polar_path.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool IsAbsolutePolarPath(const std::string& path) {
    if (path.empty()) return false;
    if (IsSeparator(path[0])) return true;
    const bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    return path.size() >= 3 && letter && path[1] == ':' && IsSeparator(path[2]);
}

std::string ResolvedPolarPath(const std::string& path, const std::string& root) {
    if (path.empty() || root.empty() || IsAbsolutePolarPath(path)) return path;
    return root + (IsSeparator(root.back()) ? "" : "/") + path;
}
