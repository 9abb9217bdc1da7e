#include "TempFolder.h"

#include "intake/DbError.h"
#include "intake/Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace intake {

CTempFolder::CTempFolder(const std::string& prefix) {
    std::vector<char> name(prefix.begin(), prefix.end());
    for (const char c : std::string("XXXXXX")) {
        name.push_back(c);
    }
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        throw CDbError(L"Cannot create the folder \"" + FromUtf8(prefix) + L"...\": " +
                       FromUtf8(std::strerror(errno)) + L".");
    }
    m_path = name.data();
}

CTempFolder::~CTempFolder() {
    if (!m_path.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
}

} // namespace intake
