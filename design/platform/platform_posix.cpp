// Directories and paths on Linux: Boost.Filesystem for the tests, POSIX
// mkdir for the creation; the entry lock is a standard recursive mutex.
#include "design/platform/platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <boost/filesystem.hpp>

namespace platform {

bool PathExists(const char* path) {
    if (path == nullptr) return false;
    boost::system::error_code ec;
    return boost::filesystem::exists(boost::filesystem::path(path), ec);
}

bool IsDirectory(const char* path) {
    if (path == nullptr) return false;
    boost::system::error_code ec;
    return boost::filesystem::is_directory(boost::filesystem::path(path), ec);
}

bool IsSymbolicLink(const char* path) {
    struct stat status;
    return path != nullptr && ::lstat(path, &status) == 0 && S_ISLNK(status.st_mode);
}

int MakeDirectory(const char* path, int mode) {
    if (path == nullptr) return -1;
    return ::mkdir(path, static_cast<mode_t>(mode));
}

std::string::size_type LastSeparator(const std::string& path) { return path.rfind('/'); }

std::string MoveFileOnto(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return "";
    return std::strerror(errno);
}

namespace {
std::recursive_mutex entryMutex;

// The lock files this process holds: descriptor and number of holders.
struct HeldLock {
    int fd = -1;
    int holders = 0;
};
std::mutex heldLocksMutex;
std::map<std::string, HeldLock>& HeldLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}
}  // namespace

namespace {
// The directory's canonical path where it exists, so that two spellings of
// one directory share its entry in HeldLocks.
std::string Canonical(const std::string& directory) {
    char* real = ::realpath(directory.empty() ? "." : directory.c_str(), nullptr);
    if (real == nullptr) return directory;
    std::string canonical = real;
    std::free(real);
    return canonical;
}
}  // namespace

DirectoryLock::DirectoryLock(const std::string& directory) {
    // A directory that is a link is no place of the project's: nothing is
    // created through it (the job refuses it).
    std::string entry = directory;
    while (entry.size() > 1 && entry.back() == '/') entry.pop_back();
    if (IsSymbolicLink(entry.c_str())) return;
    const std::string dir = Canonical(directory);
    path_ = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + "skarvel.lock";
    std::lock_guard<std::mutex> guard(heldLocksMutex);
    HeldLock& lock = HeldLocks()[path_];
    if (lock.holders == 0) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            HeldLocks().erase(path_);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            busy_ = errno == EWOULDBLOCK;
            ::close(fd);
            HeldLocks().erase(path_);
            return;
        }
        lock.fd = fd;
    }
    ++lock.holders;
    held_ = true;
}

DirectoryLock::~DirectoryLock() {
    if (!held_) return;
    std::lock_guard<std::mutex> guard(heldLocksMutex);
    HeldLock& lock = HeldLocks()[path_];
    if (--lock.holders == 0) {
        ::flock(lock.fd, LOCK_UN);
        ::close(lock.fd);
        HeldLocks().erase(path_);
    }
}

void LockEntry() { entryMutex.lock(); }
void UnlockEntry() { entryMutex.unlock(); }

}  // namespace platform
