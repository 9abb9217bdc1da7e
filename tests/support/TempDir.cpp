/*
 * Creates the folder with mkdtemp, which writes the unique name into its argument, and deletes the
 * tree on destruction.
 */
#include "support/TempDir.h"

#include "intake/Text.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

CTempDir::CTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "intake-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    m_path = pattern;
}

CTempDir::~CTempDir() {
    // Passing an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::wstring CTempDir::WFile(const std::string& name) const {
    return intake::FromUtf8(File(name));
}
