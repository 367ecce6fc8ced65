// Raw 4-byte reader of the binary polar database.
//
// Items are read as raw bytes in the machine's order, from a buffer of the
// reader's own that receives the file a chunk at a time (a database holds
// hundreds of thousands of items; one stdio call each cost several
// milliseconds per engine run). The chunk is small and used again for the
// next one, so that a load touches a few pages of buffer, which stay in the
// cache, instead of a second copy of the whole file. The file is not mapped
// into memory: a database that another process truncates meanwhile would
// then end the process with a bus error instead of being reported. A read
// past the end of the file leaves the argument unchanged and marks the file
// (short_read), so that the loaders can report a truncated file instead of
// using stale values. The stream is closed by close(), by a later open()
// and by the destructor, so no handle is ever leaked.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class BinaryFile {
public:
    BinaryFile() = default;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    virtual ~BinaryFile();
    // Opens `path` with the stdio `mode`; on failure writes
    // "Cannot open binary file: <path>" to the error file and returns null.
    std::FILE* open(const char* path, const char* mode);
    // Opens again, for reading, the file last given to open(); used when the
    // tables must be reread in another layout. Null when there is none.
    std::FILE* reopen();
    const std::string& path() const { return lastPath; }
    void close();
    bool is_open() const { return fp != nullptr; }
    // The open stream (null when closed), for the file's status.
    std::FILE* handle() const { return fp; }
    // True once a read delivered fewer than 4 bytes.
    bool short_read() const { return shortRead; }
    // The next `bytes` bytes (they count as read), reading more of the file
    // when the buffer holds fewer; null and nothing taken when the file ends
    // before them (read item by item then). The bytes stay valid until the
    // next read.
    const unsigned char* take(std::size_t bytes) {
        if (filled - position < bytes && !refill(bytes)) return nullptr;
        const unsigned char* p = bytes_ + position;
        position += bytes;
        return p;
    }

    // Whether the next `bytes` bytes are in the buffer, reading more of the
    // file when it holds fewer; false when the file ends before them. While
    // they are, take() does not read again, so what it answers stays valid.
    bool ensure(std::size_t bytes) { return filled - position >= bytes || refill(bytes); }

    // Where the next byte to be taken lies in the file; -1 when unknown.
    long tell() const;
    // Continues reading at `offset` from the file's start; false when the
    // stream cannot go there.
    bool seek(long offset);
    // The `bytes` bytes at `offset` into `into`, leaving what is read next
    // as it was; false when the file ends before them or cannot be read
    // there.
    bool read_at(long offset, std::size_t bytes, std::vector<unsigned char>& into);

    // Bytes read from the file at a time.
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 17;

protected:
    // Next 4-byte item into `item`; false (and short_read) at the end.
    bool next_item(unsigned char item[4]) {
        if (filled - position >= 4) {
            std::memcpy(item, bytes_ + position, 4);
            position += 4;
            return true;
        }
        return refill_item(item);
    }
    // next_item once the buffer has run out.
    bool refill_item(unsigned char item[4]);
    // Keeps the unread bytes and reads the next chunk behind them; true when
    // the buffer then holds at least `least` unread bytes.
    bool refill(std::size_t least);

    std::FILE* fp = nullptr;
    bool shortRead = false;
    std::string lastPath;
    // Bytes read ahead from `fp` (not cleared before the read: only the
    // `filled` bytes that the file delivered are ever looked at).
    std::unique_ptr<unsigned char[]> buffer;
    std::size_t capacity = 0;
    // The bytes read ahead (`buffer`).
    const unsigned char* bytes_ = nullptr;
    std::size_t position = 0;  // next unread byte of `bytes_`
    std::size_t filled = 0;    // bytes of `bytes_` that hold file data
};

class RBinaryFile : public BinaryFile {
public:
    RBinaryFile& operator>>(int& value) {
        static_assert(sizeof(int) == 4, "polar items are 4 bytes");
        unsigned char item[4];
        if (next_item(item)) std::memcpy(&value, item, 4);
        return *this;
    }
    RBinaryFile& operator>>(float& value) {
        static_assert(sizeof(float) == 4, "polar items are 4 bytes");
        unsigned char item[4];
        if (next_item(item)) std::memcpy(&value, item, 4);
        return *this;
    }
};

extern thread_local RBinaryFile POLAR_FILE;
