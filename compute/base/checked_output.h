// An output file stream that remembers why the file could not be written
// (no space, no permission, a path that is a directory), and the text that
// names the file and the system's reason.
//
// An ordinary file stream only says that something failed, and by the time
// the failure shows (a buffer flushed much later, or the close) the system's
// error number has long been overwritten. This stream records the error
// number of the first failed open, write, flush or close as it happens, and
// the record survives clear(), so a writer checks once, after closing.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

// A file that could not be written completely: its path and the system's
// error number (errno).
struct FileWriteFailure {
    std::string path;
    int error = 0;

    // "Could not write the file \"<path>\": <the system's reason>".
    std::string Text() const;
};

class CheckedOutputFile : public std::ostream {
public:
    CheckedOutputFile();
    // Opens `path` at once (see open).
    explicit CheckedOutputFile(const std::string& path,
                               std::ios::openmode mode = std::ios::out | std::ios::trunc);
    CheckedOutputFile(const CheckedOutputFile&) = delete;
    CheckedOutputFile& operator=(const CheckedOutputFile&) = delete;
    ~CheckedOutputFile() override;

    // Opens `path` for writing (out is always added to `mode`) and forgets
    // the failure of any earlier file; a failed open sets failbit and records
    // the reason. A symbolic link at `path` is never followed: its open
    // fails with ELOOP.
    void open(const std::string& path, std::ios::openmode mode = std::ios::out | std::ios::trunc);
    bool is_open() const;
    // Flushes and closes the file; a failure sets failbit and is recorded.
    void close();

    // The errno of the first failed open, write, flush or close since the
    // last open; 0 while every byte written has been accepted.
    int error() const { return buffer_.error; }
    const std::string& path() const { return path_; }
    // The path and error() as a failure record.
    FileWriteFailure failure() const { return FileWriteFailure{path_, error()}; }
    // Closes the file if it is open and answers whether everything written
    // since the open reached it; `failure` receives the path and reason.
    bool CloseChecked(FileWriteFailure* failure = nullptr);

private:
    // A file buffer that notes the system's error number whenever the
    // underlying open, write, flush or close fails.
    class RecordingBuffer : public std::filebuf {
    public:
        int error = 0;
        void Note(bool failed);

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char_type* s, std::streamsize n) override;
        int sync() override;
    };

    RecordingBuffer buffer_;
    std::string path_;
};
