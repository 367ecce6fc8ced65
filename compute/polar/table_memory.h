// Memory for the polar tables: one array of floats, on Linux in memory of
// its own that the system is asked to back with large pages.
//
// A database's tables are a few megabytes that a load writes once, in a
// process that often does nothing else (the driver runs one job and ends).
// Taking ordinary pages, every 4 KiB of them costs a trap into the system
// the first time it is written, about a quarter of the whole load; a large
// page (2 MiB) is one trap. Where the system has no large page to give, or
// on other systems, the memory comes in ordinary pages, the same as from
// array new.
//
//   std::shared_ptr<float[]> tables = allocate_polar_table_memory(count);
//   if (!tables) ... out of memory ...
#pragma once

#include <cstddef>
#include <memory>

// `count` floats of unspecified content, released with the last owner; null
// when there is no memory.
std::shared_ptr<float[]> allocate_polar_table_memory(std::size_t count);
