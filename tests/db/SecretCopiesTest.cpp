// The database password read, put into a connect string, parsed again and used to key files, the
// way every caller of the component does: once the calls are done, no wide copy of it is left
// anywhere in the process's writable memory, freed blocks included.

#include "intake/Database.h"
#include "intake/Secrets.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr char kPassword[] = "Sesame-0123456789-Open";

// How many times the password's wide characters stand one after the other in the writable
// memory of the process. The search compares against the narrow text, so that it holds no wide
// copy itself, and skips the first characters, which the allocator overwrites in a freed block.
size_t WideCopies() {
    const char* const needle = kPassword + 6;
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) {
        return 0;
    }
    const size_t length = std::strlen(needle);
    size_t copies = 0;
    char line[512];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &from, &to, perms) != 3 || perms[0] != 'r' ||
            perms[1] != 'w' || std::strstr(line, "[vvar]") != nullptr) {
            continue;
        }
        const auto* words = reinterpret_cast<const wchar_t*>(from);
        const size_t count = (to - from) / sizeof(wchar_t);
        for (size_t i = 0; i + length <= count; ++i) {
            size_t k = 0;
            while (k < length && words[i + k] == static_cast<wchar_t>(needle[k])) {
                ++k;
            }
            copies += k == length ? 1 : 0;
        }
    }
    std::fclose(maps);
    return copies;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(SecretCopies, NoWideCopyOfThePasswordOutlivesTheCallsThatUseIt) {
    if (kAddressSanitizer) {
        // Its shadow memory is mapped writable and in part unreadable, and its quarantine keeps
        // freed blocks apart: the scan says nothing about the component there.
        GTEST_SKIP() << "not under AddressSanitizer";
    }
    const CScopedEnv password("INTAKE_DATABASE_PASSWORD", kPassword);
    CTempDir dir;
    const std::wstring path = dir.WFile("secret.db");
    {
        intake::CDatabase made;
        made.OpenFile(path, intake::DatabasePassword(), true);
        made.Execute(L"CREATE TABLE t (x)");
    }
    intake::CDatabase byConnect;
    byConnect.Open(intake::CConnectString::Make(path, intake::DatabasePassword()));
    {
        const intake::CConnectString parts = intake::CConnectString::Parse(
            intake::CConnectString::Make(path, intake::DatabasePassword()));
        intake::CDatabase byPath;
        byPath.OpenFile(parts.path, parts.password);
        // Only `parts` holds it now.
        EXPECT_EQ(WideCopies(), 1u);
    }
    EXPECT_EQ(WideCopies(), 0u);
}

} // namespace
