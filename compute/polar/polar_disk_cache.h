// The polar tables of a database kept on disk between processes, in the
// order of the table in memory, so that a process that runs one job (the
// driver, a study's runner) reads them in one piece instead of reading,
// checking and reordering the whole database. The database file itself is
// never changed or replaced; the cache is only a copy of what its load
// produced.
//
// A cached copy is used only for the same database unchanged: the file's
// path, device, file number, size, modification and status-change times (to
// the nanosecond) are stored with it and compared with those of the open
// database; the copy's own content is covered by a 64-bit XXH3 checksum that
// is verified on every load; the grid it carries is checked against the
// engine's capacities, and the lift checksum of its database against the
// accepted list, as a load from the database checks them. A copy that is
// stale, truncated, corrupt, written by another format or owned by another
// user is ignored, and the next load from the database writes it anew: to a
// temporary file in the same directory, renamed onto the copy, so that a
// reader sees either the old or the new copy whole. A database modified too
// recently to be told from a rewrite (kRacyStampSeconds) is not cached.
//
// The checksum of the whole copy is verified once: a copy that passed it
// and has not been touched since (its own device, file number, size,
// modification and status-change times, recorded beside it in
// "<copy>.verified" once it is older than kRacyStampSeconds) is taken on
// that proof and the check of its lead, without reading the tables through
// the checksum again. A process that runs one job may also ask for copies
// to be mapped (map_polar_disk_copies): the tables are then read from the
// system's file cache where they lie instead of being copied into fresh
// memory. A mapping fails the process if the copy is cut short in place
// while it runs, so processes that live on (the front end's, an
// interpreter's) keep reading copies into memory.
//
// Where: $SKARVEL_POLAR_CACHE if set ("off" or empty: no cache), else
// $XDG_CACHE_HOME/skarvel (an absolute XDG_CACHE_HOME), else
// $HOME/.cache/skarvel. A directory that cannot be created or written only
// means that nothing is cached: every failure of the cache falls back to
// reading the database. Not on Windows (the cache is never used there).
//
//   if (load_cached_polar_tables(path, stamp, layout, kAcceptedPolarChecksums))
//       return;  // shape_'s grid, amxum_, polar and polar_size are set
//   ... read the database into the thread's tables ...
//   store_cached_polar_tables(path, stamp, layout, liftChecksum);
#pragma once

#include <cstdint>
#include <string>

#include "compute/polar/polar_layout.h"
#include "compute/polar/polar_tables_cache.h"

// Whether this process maps the copies it loads (default: no).
void map_polar_disk_copies(bool map);

// The directory of the cached tables; empty when caching is off.
std::string polar_cache_directory();

// The file that holds the tables of the database at `path` (any spelling
// of it) in `layout`; empty when caching is off or the path cannot be
// resolved.
std::string polar_cache_file(const std::string& path, PolarLayout layout);

// When a valid copy of the tables of `layout` loaded from `path` in the
// state `stamp` is cached: sets the thread's grid (the polar part of
// shape_), amxum_, polar and polar_size from it and answers true.
// Otherwise changes nothing and answers false.
// `accepted` is the list of accepted lift checksums, ending with 0xFFFFFFFF.
bool load_cached_polar_tables(const std::string& path, const PolarFileStamp& stamp,
                              PolarLayout layout, const uint32_t* accepted);

// Caches the thread's grid and tables, just loaded in `layout` from `path`
// whose stamp was `stamp` before the load and whose lift tables have the
// checksum `liftChecksum`, unless caching is off, the file has changed
// since or was modified too recently. Failures are silent.
void store_cached_polar_tables(const std::string& path, const PolarFileStamp& stamp,
                               PolarLayout layout, int32_t liftChecksum);
