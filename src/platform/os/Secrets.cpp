/*
 * Overwrites secret strings in memory before emptying them, and switches off core dumps for the
 * process.
 */
#include "intake/Secrets.h"

#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace intake {

void WipeSecret(std::string& text) {
    ::explicit_bzero(text.data(), text.size());
    // Comes last, because the wipe goes by size().
    text.clear();
}

void WipeSecret(std::wstring& text) {
    ::explicit_bzero(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

void KeepOutOfCoreDumps() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace intake
