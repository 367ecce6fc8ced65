#include "cli/files_together.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsLink(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Writes `text` to a fresh file named `path`, ".tmp", the process number
// and a count; answers its name, or "" with the reason in `problem`.
// O_EXCL creates the file or fails: it never opens what stands there,
// links included; the permissions are those of any file the user makes.
std::string WriteTemporary(const FileText& file, std::string& problem) {
    static std::atomic<unsigned> count{0};
    std::string name;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        name = file.path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(count++);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        problem = "cannot write " + file.path + ": " + std::strerror(errno);
        return "";
    }
    std::size_t done = 0;
    int error = 0;
    while (done < file.text.size()) {
        const ssize_t n = ::write(fd, file.text.data() + done, file.text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return name;
    ::unlink(name.c_str());
    problem = "cannot write " + file.path + ": " + std::strerror(error);
    return "";
}

}  // namespace

bool WriteFilesTogether(const std::vector<FileText>& files, std::string& problem) {
    bool linked = false;
    for (const FileText& file : files)
        if (!linked && IsLink(file.path)) {
            problem = "cannot write " + file.path +
                      ": it is a symbolic link, and result files are never written through or "
                      "over one; remove the link";
            linked = true;
        }
    std::vector<std::string> written;
    for (std::size_t i = 0; !linked && i < files.size(); ++i) {
        const std::string name = WriteTemporary(files[i], problem);
        if (name.empty()) break;
        written.push_back(name);
    }
    bool whole = written.size() == files.size();
    for (std::size_t i = 0; whole && i < files.size(); ++i)
        if (std::rename(written[i].c_str(), files[i].path.c_str()) != 0) {
            problem = "cannot write " + files[i].path + ": " + std::strerror(errno);
            whole = false;
        }
    if (whole) return true;
    for (const std::string& name : written) ::unlink(name.c_str());
    // Links are left to whoever made them.
    for (const FileText& file : files)
        if (!IsLink(file.path)) ::unlink(file.path.c_str());
    return false;
}
