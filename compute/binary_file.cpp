#include "compute/binary_file.h"

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <sys/stat.h>
#define SKARVEL_MAPS_FILES 1
#endif

#include "compute/engine_state.h"

thread_local RBinaryFile POLAR_FILE;

BinaryFile::~BinaryFile() { close(); }

std::FILE* BinaryFile::open(const char* path, const char* mode) {
    close();
    shortRead = false;
    lastPath = path != nullptr ? path : "";
    fp = path != nullptr && mode != nullptr ? std::fopen(path, mode) : nullptr;
    if (fp == nullptr) ERROR_FILE << "Cannot open binary file: " << lastPath << "\n";
    return fp;
}

std::FILE* BinaryFile::reopen() {
    if (lastPath.empty()) {
        close();
        ERROR_FILE << "Cannot open binary file: no polar file was named\n";
        return nullptr;
    }
    const std::string path = lastPath;
    return open(path.c_str(), "rb");
}

void BinaryFile::close() {
    if (fp != nullptr) std::fclose(fp);
    fp = nullptr;
    unmap();
    position = filled = 0;
}

void BinaryFile::unmap() {
#ifdef SKARVEL_MAPS_FILES
    if (mapping != nullptr) munmap(mapping, mappedBytes);
#endif
    mapping = nullptr;
    mappedBytes = 0;
    bytes_ = buffer.get();
}

bool BinaryFile::map_rest() {
#ifdef SKARVEL_MAPS_FILES
    if (fp == nullptr || mapping != nullptr || filled != position) return false;
    const long at = std::ftell(fp);
    struct stat st;
    if (at < 0 || fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size <= static_cast<off_t>(at))
        return false;
    const auto size = static_cast<std::size_t>(st.st_size);
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;  // the whole file is read next: map every page now
#endif
    void* p = mmap(nullptr, size, PROT_READ, flags, fileno(fp), 0);
    if (p == MAP_FAILED) return false;
    // What the stream has not delivered yet counts as read from here on.
    if (std::fseek(fp, 0, SEEK_END) != 0) {
        munmap(p, size);
        return false;
    }
    mapping = p;
    mappedBytes = size;
    bytes_ = static_cast<const unsigned char*>(p);
    position = static_cast<std::size_t>(at);
    filled = size;
    return true;
#else
    return false;
#endif
}

bool BinaryFile::refill_item(unsigned char item[4]) {
    if (fp != nullptr && mapping == nullptr && map_rest()) {
        std::memcpy(item, bytes_ + position, 4);
        position += 4;
        return true;
    }
    if (fp != nullptr && mapping != nullptr) {
        // The mapping has run out: its unread tail (normally none) moves to
        // the buffer, and the stream, already at the end, reads nothing more.
        const std::size_t tail = filled - position;
        if (capacity < tail) {
            buffer.reset(new unsigned char[tail]);
            capacity = tail;
        }
        if (tail > 0) std::memcpy(buffer.get(), bytes_ + position, tail);
        unmap();
        position = 0;
        filled = tail;
    }
    if (fp != nullptr) {
        // Keep the unread tail (items are 4 bytes, so normally none) and
        // read the rest of the file in one go.
        constexpr std::size_t kLeast = 1 << 16;
        std::size_t rest = kLeast;
        const long at = std::ftell(fp);
        if (at >= 0 && std::fseek(fp, 0, SEEK_END) == 0) {
            const long end = std::ftell(fp);
            if (end > at) rest = static_cast<std::size_t>(end - at);
            std::fseek(fp, at, SEEK_SET);
        }
        const std::size_t tail = filled - position;
        if (capacity < tail + rest) {
            std::unique_ptr<unsigned char[]> larger(new unsigned char[tail + rest]);
            if (tail > 0) std::memcpy(larger.get(), buffer.get() + position, tail);
            buffer = std::move(larger);
            capacity = tail + rest;
        } else {
            if (tail > 0) std::memmove(buffer.get(), buffer.get() + position, tail);
        }
        bytes_ = buffer.get();
        position = 0;
        filled = tail + std::fread(buffer.get() + tail, 1, capacity - tail, fp);
    }
    if (fp == nullptr || filled - position < 4) {
        shortRead = true;
        return false;
    }
    std::memcpy(item, bytes_ + position, 4);
    position += 4;
    return true;
}
