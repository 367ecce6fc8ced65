#include "compute/polar/binary_file.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "compute/base/engine_state.h"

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
    bytes_ = buffer.get();
    position = filled = 0;
}

bool BinaryFile::refill_item(unsigned char item[4]) {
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
