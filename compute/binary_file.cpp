#include "compute/binary_file.h"

#include <cstdint>
#include <cstring>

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
    position = filled = 0;
}

bool BinaryFile::next_item(unsigned char item[4]) {
    if (filled - position < 4 && fp != nullptr) {
        // Keep the unread tail (items are 4 bytes, so normally none) and
        // read ahead as much as the buffer holds.
        constexpr std::size_t kReadAhead = 1 << 16;
        if (buffer.size() < kReadAhead) buffer.resize(kReadAhead);
        const std::size_t tail = filled - position;
        std::memmove(buffer.data(), buffer.data() + position, tail);
        position = 0;
        filled = tail + std::fread(buffer.data() + tail, 1, buffer.size() - tail, fp);
    }
    if (fp == nullptr || filled - position < 4) {
        shortRead = true;
        return false;
    }
    std::memcpy(item, buffer.data() + position, 4);
    position += 4;
    return true;
}

RBinaryFile& RBinaryFile::operator>>(int& value) {
    static_assert(sizeof(int) == 4, "polar items are 4 bytes");
    unsigned char item[4];
    if (next_item(item)) std::memcpy(&value, item, 4);
    return *this;
}

RBinaryFile& RBinaryFile::operator>>(float& value) {
    static_assert(sizeof(float) == 4, "polar items are 4 bytes");
    unsigned char item[4];
    if (next_item(item)) std::memcpy(&value, item, 4);
    return *this;
}
