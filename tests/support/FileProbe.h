#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

// What a test reads back from a file it or the code under test wrote.

// The file's bytes, or empty when it cannot be read.
inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The file's permission bits, or 0 when it does not exist.
inline unsigned FileMode(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}
