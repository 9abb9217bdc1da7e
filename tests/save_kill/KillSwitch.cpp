#include "KillSwitch.h"

#include <csignal>
#include <dlfcn.h>

// The definitions below take the place of the engine's and the C library's for the whole
// program (the executable comes first in symbol lookup); each passes on to the real one.

struct sqlite3;
struct sqlite3_stmt;

namespace {

int64_t g_counted = 0;
int64_t g_killAt = 0; // 0: never
std::vector<std::string> g_opened;

void Count() {
    ++g_counted;
    if (g_killAt != 0 && g_counted >= g_killAt) {
        std::raise(SIGKILL);
    }
}

template <class Function> Function Real(const char* name) {
    static_assert(sizeof(Function) == sizeof(void*));
    void* symbol = ::dlsym(RTLD_NEXT, name);
    Function function;
    __builtin_memcpy(&function, &symbol, sizeof function);
    return function;
}

} // namespace

void ArmKillAt(int64_t operation) {
    g_counted = 0;
    g_opened.clear();
    g_killAt = operation;
}

int64_t CountedSinceArm() {
    return g_counted;
}

const std::vector<std::string>& OpenedSinceArm() {
    return g_opened;
}

extern "C" int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
    using Open = int (*)(const char*, sqlite3**, int, const char*);
    static const Open real = Real<Open>("sqlite3_open_v2");
    g_opened.emplace_back(file);
    return real(file, db, flags, vfs);
}

extern "C" int sqlite3_step(sqlite3_stmt* statement) {
    using Step = int (*)(sqlite3_stmt*);
    static const Step real = Real<Step>("sqlite3_step");
    Count();
    return real(statement);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const Rename real = Real<Rename>("rename");
    Count();
    return real(from, to);
}
