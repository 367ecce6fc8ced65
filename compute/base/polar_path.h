// Where the polar database named by a project lies: one rule for the
// set-up's check of the file and for the engine that opens it.
#pragma once

#include <string>

// Whether `path` names a file without reference to a working directory:
// it starts at the file system's root ("/x", "\x") or names a drive
// ("C:\x", "C:/x").
bool IsAbsolutePolarPath(const std::string& path);

// The polar database `path` as a file to open: a relative path is taken
// from the installation root `root` (the front end's JVM, the driver and a
// Python interpreter may each run in another working directory); an
// absolute path, or any path when no root is known, is kept as given.
std::string ResolvedPolarPath(const std::string& path, const std::string& root);
