#include "compute/polar/binary_file.h"

#include <algorithm>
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
    // Reads go straight into the reader's own buffer.
    if (fp != nullptr) std::setvbuf(fp, nullptr, _IONBF, 0);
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

long BinaryFile::tell() const {
    if (fp == nullptr) return -1;
    const long at = std::ftell(fp);
    return at < 0 ? -1 : at - static_cast<long>(filled - position);
}

bool BinaryFile::seek(long offset) {
    if (fp == nullptr || std::fseek(fp, offset, SEEK_SET) != 0) return false;
    bytes_ = buffer.get();
    position = filled = 0;
    shortRead = false;
    return true;
}

bool BinaryFile::read_at(long offset, std::size_t bytes, std::vector<unsigned char>& into) {
    if (fp == nullptr) return false;
    const long at = std::ftell(fp);
    if (at < 0 || std::fseek(fp, offset, SEEK_SET) != 0) return false;
    into.resize(bytes);
    const bool whole = std::fread(into.data(), 1, bytes, fp) == bytes;
    // The stream back where the buffer's bytes end.
    return std::fseek(fp, at, SEEK_SET) == 0 && whole;
}

bool BinaryFile::refill(std::size_t least) {
    if (fp == nullptr) return false;
    const std::size_t tail = filled - position;
    const std::size_t want = std::max(kChunkBytes, least);
    if (capacity < want) {
        std::unique_ptr<unsigned char[]> larger(new unsigned char[want]);
        if (tail > 0) std::memcpy(larger.get(), bytes_ + position, tail);
        buffer = std::move(larger);
        capacity = want;
    } else if (tail > 0) {
        std::memmove(buffer.get(), bytes_ + position, tail);
    }
    bytes_ = buffer.get();
    position = 0;
    filled = tail + std::fread(buffer.get() + tail, 1, capacity - tail, fp);
    return filled >= least;
}

bool BinaryFile::refill_item(unsigned char item[4]) {
    if (!refill(4)) {
        shortRead = true;
        return false;
    }
    std::memcpy(item, bytes_ + position, 4);
    position += 4;
    return true;
}
