// This test binary doubles as the external comment editor: started with INTAKE_STAND_IN_EDITOR
// in its environment, it acts as an editor on its last argument before any test code runs, and
// ends. What it does comes from its environment:
//   INTAKE_STAND_IN_RECORD  a folder: it writes there what it was given: "environ" (its
//                           /proc/self/environ), "fds" (its open descriptors, one a line), "mode"
//                           (the file's permission bits, octal) and "given" (the file's bytes);
//   INTAKE_STAND_IN_SAVES   a file whose bytes it saves over the edited file;
//   INTAKE_STAND_IN_END     how it ends: "exit:N", "crash", "truncate-then-crash" or
//                           "half-then-crash" (half of what it saves, then a crash); else exit 0.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Record(const std::string& folder, const std::string& file) {
    // Descriptors first, before this code opens any of its own (but the listing's).
    std::string fds;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != ::dirfd(dir)) {
                fds += std::string(entry->d_name) + "\n";
            }
        }
        ::closedir(dir);
    }
    WriteAll(folder + "/fds", fds);
    WriteAll(folder + "/environ", ReadAll("/proc/self/environ"));
    struct stat st {};
    ::stat(file.c_str(), &st);
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 07777));
    WriteAll(folder + "/mode", mode);
    WriteAll(folder + "/given", ReadAll(file));
}

[[noreturn]] void Crash() {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGSEGV, SIG_DFL);
    ::raise(SIGSEGV);
    ::_exit(99);
}

__attribute__((constructor)) void ActAsEditor(int argc, char** argv, char**) {
    if (std::getenv("INTAKE_STAND_IN_EDITOR") == nullptr || argc < 2) {
        return;
    }
    const std::string file = argv[argc - 1];
    const char* record = std::getenv("INTAKE_STAND_IN_RECORD");
    if (record != nullptr) {
        Record(record, file);
    }
    const char* savesFrom = std::getenv("INTAKE_STAND_IN_SAVES");
    const std::string saves = savesFrom != nullptr ? ReadAll(savesFrom) : ReadAll(file);
    const char* endEnv = std::getenv("INTAKE_STAND_IN_END");
    const std::string end = endEnv != nullptr ? endEnv : "";
    if (end == "crash") {
        Crash();
    }
    if (end == "truncate-then-crash") {
        WriteAll(file, "");
        Crash();
    }
    if (end == "half-then-crash") {
        WriteAll(file, saves.substr(0, saves.size() / 2));
        Crash();
    }
    if (savesFrom != nullptr) {
        WriteAll(file, saves);
    }
    ::_exit(end.rfind("exit:", 0) == 0 ? std::atoi(end.c_str() + 5) : 0);
}

} // namespace
