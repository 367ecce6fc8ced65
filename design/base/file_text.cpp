#include "design/base/file_text.h"

#include <fstream>

bool ReadFileText(const std::string& path, std::string* text) {
    text->clear();
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) return false;
    // The size first, so that the text is read into its place at once; a
    // file that grows meanwhile is read to its end all the same.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size > 0) {
        text->resize(static_cast<std::size_t>(size));
        file.read(&(*text)[0], size);
        text->resize(static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        text->clear();
        return false;
    }
    char more[4096];
    file.clear();
    while (file.read(more, sizeof more) || file.gcount() > 0)
        text->append(more, static_cast<std::size_t>(file.gcount()));
    if (file.bad()) {
        text->clear();
        return false;
    }
    return true;
}
