#include "compute/base/checked_output.h"

#include <cerrno>
#include <cstring>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

std::string FileWriteFailure::Text() const {
    // open(2) answers ELOOP for a path whose last name is a symbolic link.
    const std::string reason =
        error == ELOOP ? "it is a symbolic link, and files are never written through one"
                       : std::strerror(error);
    return "Could not write the file \"" + path + "\": " + reason;
}

namespace {

#if !defined(_WIN32)
// Opens `path` in `buffer` without following a symbolic link at its last
// name: the file is created or opened with O_NOFOLLOW (O_NONBLOCK, so that
// a FIFO without a reader fails instead of waiting), and the buffer opens
// that very file through /proc/self/fd, never the name again. A link
// planted where a file goes cannot redirect the writing elsewhere.
std::filebuf* OpenWithoutFollowing(std::filebuf& buffer, const std::string& path,
                                   std::ios::openmode mode) {
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if ((mode & std::ios::app) != 0) flags |= O_APPEND;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    std::filebuf* opened = buffer.open("/proc/self/fd/" + std::to_string(fd), mode);
    if (opened == nullptr) {
        // Without /proc (a bare chroot): the name again, where it still
        // names the file just opened and no link.
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            !S_ISLNK(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            opened = buffer.open(path, mode);
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return opened;
}
#else
std::filebuf* OpenWithoutFollowing(std::filebuf& buffer, const std::string& path,
                                   std::ios::openmode mode) {
    return buffer.open(path, mode);
}
#endif

}  // namespace

// ---- RecordingBuffer ------------------------------------------------------------

void CheckedOutputFile::RecordingBuffer::Note(bool failed) {
    // A failure without an error number (a conversion error of the buffer)
    // still counts: the bytes did not reach the file.
    if (failed && error == 0) error = errno != 0 ? errno : EIO;
}

CheckedOutputFile::RecordingBuffer::int_type CheckedOutputFile::RecordingBuffer::overflow(
    int_type c) {
    errno = 0;
    const int_type result = std::filebuf::overflow(c);
    Note(traits_type::eq_int_type(result, traits_type::eof()));
    return result;
}

std::streamsize CheckedOutputFile::RecordingBuffer::xsputn(const char_type* s, std::streamsize n) {
    errno = 0;
    const std::streamsize written = std::filebuf::xsputn(s, n);
    Note(written < n);
    return written;
}

int CheckedOutputFile::RecordingBuffer::sync() {
    errno = 0;
    const int result = std::filebuf::sync();
    Note(result != 0);
    return result;
}

// ---- CheckedOutputFile ----------------------------------------------------------

CheckedOutputFile::CheckedOutputFile() : std::ostream(nullptr) { rdbuf(&buffer_); }

CheckedOutputFile::CheckedOutputFile(const std::string& path, std::ios::openmode mode)
    : CheckedOutputFile() {
    open(path, mode);
}

CheckedOutputFile::~CheckedOutputFile() = default;

void CheckedOutputFile::open(const std::string& path, std::ios::openmode mode) {
    path_ = path;
    buffer_.error = 0;
    errno = 0;
    if (OpenWithoutFollowing(buffer_, path, mode | std::ios::out) == nullptr) {
        buffer_.Note(true);
        setstate(std::ios::failbit);
    } else {
        clear();
    }
}

bool CheckedOutputFile::is_open() const { return buffer_.is_open(); }

void CheckedOutputFile::close() {
    if (!buffer_.is_open()) {
        setstate(std::ios::failbit);
        return;
    }
    errno = 0;
    if (buffer_.close() == nullptr) {
        buffer_.Note(true);
        setstate(std::ios::failbit);
    }
}

bool CheckedOutputFile::CloseChecked(FileWriteFailure* failure) {
    if (is_open()) close();
    if (error() == 0) return true;
    if (failure != nullptr) *failure = this->failure();
    return false;
}
