// Operating-instruction template lists: any file reads without failing, no more templates than
// lines, and every template read has a name without a TAB and without blanks around it.

#include "intake/Text.h"
#include "siblings/ProctextTemplateList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The list is read from a file by its path: an in-memory file stands in for it.
    const int fd = ::memfd_create("templates", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    const std::wstring path = intake::FromUtf8("/proc/self/fd/" + std::to_string(fd));
    const auto templates = ReadProctextTemplates(path);
    ::close(fd);
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i) {
        lines += data[i] == '\n';
    }
    if (templates.size() > lines) {
        std::abort();
    }
    for (const CProctextTemplate& entry : templates) {
        if (entry.name.empty() || entry.name.find(L'\t') != std::wstring::npos ||
            entry.name.front() == L' ' || entry.name.back() == L' ') {
            std::abort();
        }
    }
    return 0;
}
