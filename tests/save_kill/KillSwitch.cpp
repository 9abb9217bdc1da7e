#include "KillSwitch.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

// The definitions below take the place of the engine's and the C library's for the whole
// program (the executable comes first in symbol lookup); each passes on to the real one.

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;
using Oid = unsigned int;

namespace {

constexpr int kEngineIoError = 10; // SQLITE_IOERR

bool g_armed = false;
int64_t g_counted = 0;
int64_t g_at = 0; // 0: never
CFault g_fault = CFault::Kill;
std::vector<std::string> g_opened;

// Counts one operation: true when it is the one to fail.
bool Count() {
    if (!g_armed) {
        return false;
    }
    ++g_counted;
    if (g_at == 0 || g_counted != g_at) {
        return false;
    }
    if (g_fault == CFault::Kill) {
        std::raise(SIGKILL);
    }
    return true;
}

// The standard streams are the test's own output, not the save's.
bool CountFile(int fd) {
    return fd > 2 && Count();
}

template <class Function> Function Real(const char* name) {
    static_assert(sizeof(Function) == sizeof(void*));
    void* symbol = ::dlsym(RTLD_NEXT, name);
    Function function;
    __builtin_memcpy(&function, &symbol, sizeof function);
    return function;
}

int Failed(int error) {
    errno = error;
    return -1;
}

bool Writes(int flags) {
    return (flags & (O_CREAT | O_WRONLY | O_RDWR | O_TRUNC)) != 0;
}

} // namespace

void ArmKillAt(int64_t operation) {
    ArmFaultAt(operation, CFault::Kill);
}

void ArmFaultAt(int64_t operation, CFault fault) {
    g_counted = 0;
    g_opened.clear();
    g_at = operation;
    g_fault = fault;
    g_armed = true;
}

void Disarm() {
    g_armed = false;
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

// A script run by the engine counts as one statement: its own steps inside are not counted, and
// a failure fails the whole of it (a failed step inside would be taken for its end).
bool g_inScript = false;

extern "C" int sqlite3_step(sqlite3_stmt* statement) {
    using Step = int (*)(sqlite3_stmt*);
    static const Step real = Real<Step>("sqlite3_step");
    if (!g_inScript && Count()) {
        return kEngineIoError;
    }
    return real(statement);
}

extern "C" int sqlite3_exec(sqlite3* db, const char* sql,
                            int (*callback)(void*, int, char**, char**), void* argument,
                            char** error) {
    using Exec = int (*)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**);
    static const Exec real = Real<Exec>("sqlite3_exec");
    if (g_inScript) {
        return real(db, sql, callback, argument, error);
    }
    if (Count()) {
        return kEngineIoError;
    }
    g_inScript = true;
    const int result = real(db, sql, callback, argument, error);
    g_inScript = false;
    return result;
}

extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const Rename real = Real<Rename>("rename");
    return Count() ? Failed(EIO) : real(from, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) noexcept {
    using Rename = int (*)(int, const char*, int, const char*, unsigned int);
    static const Rename real = Real<Rename>("renameat2");
    return Count() ? Failed(EIO) : real(fromDir, from, toDir, to, flags);
}

extern "C" int link(const char* from, const char* to) noexcept {
    using Link = int (*)(const char*, const char*);
    static const Link real = Real<Link>("link");
    return Count() ? Failed(EIO) : real(from, to);
}

extern "C" int unlink(const char* path) noexcept {
    using Unlink = int (*)(const char*);
    static const Unlink real = Real<Unlink>("unlink");
    return Count() ? Failed(EIO) : real(path);
}

namespace {

template <const char* Name> int OpenFile(const char* path, int flags, mode_t mode) {
    using Open = int (*)(const char*, int, ...);
    static const Open real = Real<Open>(Name);
    if (Writes(flags) && Count()) {
        return Failed((flags & O_CREAT) != 0 ? ENOSPC : EIO);
    }
    return real(path, flags, mode);
}

constexpr char kOpen[] = "open";
constexpr char kOpen64[] = "open64";

mode_t ModeOf(int flags, va_list& rest) {
    return (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

} // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(flags, rest);
    va_end(rest);
    return OpenFile<kOpen>(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(flags, rest);
    va_end(rest);
    return OpenFile<kOpen64>(path, flags, mode);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write real = Real<Write>("write");
    return CountFile(fd) ? Failed(ENOSPC) : real(fd, data, size);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
    using Write = ssize_t (*)(int, const void*, size_t, off_t);
    static const Write real = Real<Write>("pwrite64");
    return CountFile(fd) ? Failed(ENOSPC) : real(fd, data, size, at);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    using Write = ssize_t (*)(int, const void*, size_t, off_t);
    static const Write real = Real<Write>("pwrite");
    return CountFile(fd) ? Failed(ENOSPC) : real(fd, data, size, at);
}

extern "C" int fsync(int fd) {
    using Sync = int (*)(int);
    static const Sync real = Real<Sync>("fsync");
    return CountFile(fd) ? Failed(EIO) : real(fd);
}

extern "C" int fdatasync(int fd) {
    using Sync = int (*)(int);
    static const Sync real = Real<Sync>("fdatasync");
    return CountFile(fd) ? Failed(EIO) : real(fd);
}

extern "C" int ftruncate(int fd, off_t size) noexcept {
    using Truncate = int (*)(int, off_t);
    static const Truncate real = Real<Truncate>("ftruncate");
    return CountFile(fd) ? Failed(EIO) : real(fd, size);
}

extern "C" int ftruncate64(int fd, off_t size) noexcept {
    using Truncate = int (*)(int, off_t);
    static const Truncate real = Real<Truncate>("ftruncate64");
    return CountFile(fd) ? Failed(EIO) : real(fd, size);
}

// Each request a server connection sends counts as one statement; a failed one is a request the
// client library could not send (it answers no result).

extern "C" pg_result* PQexec(pg_conn* conn, const char* query) {
    using Exec = pg_result* (*)(pg_conn*, const char*);
    static const Exec real = Real<Exec>("PQexec");
    return Count() ? nullptr : real(conn, query);
}

extern "C" pg_result* PQprepare(pg_conn* conn, const char* name, const char* query, int count,
                                const Oid* types) {
    using Prepare = pg_result* (*)(pg_conn*, const char*, const char*, int, const Oid*);
    static const Prepare real = Real<Prepare>("PQprepare");
    return Count() ? nullptr : real(conn, name, query, count, types);
}

extern "C" pg_result* PQexecParams(pg_conn* conn, const char* command, int count, const Oid* types,
                                   const char* const* values, const int* lengths,
                                   const int* formats, int resultFormat) {
    using Exec = pg_result* (*)(pg_conn*, const char*, int, const Oid*, const char* const*,
                                const int*, const int*, int);
    static const Exec real = Real<Exec>("PQexecParams");
    return Count() ? nullptr
                   : real(conn, command, count, types, values, lengths, formats, resultFormat);
}

extern "C" pg_result* PQexecPrepared(pg_conn* conn, const char* name, int count,
                                     const char* const* values, const int* lengths,
                                     const int* formats, int resultFormat) {
    using Exec =
        pg_result* (*)(pg_conn*, const char*, int, const char* const*, const int*, const int*, int);
    static const Exec real = Real<Exec>("PQexecPrepared");
    return Count() ? nullptr : real(conn, name, count, values, lengths, formats, resultFormat);
}
