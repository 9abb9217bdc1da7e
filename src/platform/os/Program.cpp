/*
 * Starts a child program with posix_spawnp and collects its end with waitpid. The constructor
 * converts the arguments to UTF-8, gathers the environment entries to pass on, and spawns with the
 * settings held by a CSpawnSetup. Two members carry the outcome: while m_pid is positive there is
 * a child still to be reaped, otherwise m_end already holds the answer, a start error included.
 * Wait and the destructor both go by this, so a child is reaped once.
 */
#include "platform/os/Program.h"

#include "intake/Text.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace intake {
namespace {

// The '=' test makes the match whole: the name "PATH" leaves out "PATH=/bin" but keeps "PATHS=x".
bool IsLeftOut(const char* entry, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=') {
            return true;
        }
    }
    return false;
}

// The spawn attributes and file actions, released with their owner.
class CSpawnSetup {
public:
    CSpawnSetup() {
        m_ok = ::posix_spawn_file_actions_init(&m_actions) == 0;
        // The call stands before "&& m_ok" so that it runs even when the first init failed; the
        // destructor destroys both objects whatever m_ok says.
        m_ok = ::posix_spawnattr_init(&m_attributes) == 0 && m_ok;
        // Descriptors the host holds (databases, sockets, pipes) stay with the host even when
        // they were opened without close-on-exec.
        m_ok = m_ok && ::posix_spawn_file_actions_addclosefrom_np(&m_actions, 3) == 0;
        // The program starts with no blocked signals and default handlers, whatever the host
        // blocks or ignores.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // The mask and the signal set take effect only through the two flags set last.
        m_ok = m_ok && ::posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
               ::posix_spawnattr_setsigdefault(&m_attributes, &all) == 0 &&
               ::posix_spawnattr_setflags(&m_attributes,
                                          POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~CSpawnSetup() {
        ::posix_spawn_file_actions_destroy(&m_actions);
        ::posix_spawnattr_destroy(&m_attributes);
    }
    CSpawnSetup(const CSpawnSetup&) = delete;
    CSpawnSetup& operator=(const CSpawnSetup&) = delete;

    bool Ok() const { return m_ok; }
    const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
    const posix_spawnattr_t* Attributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
    bool m_ok = false;
};

} // namespace

CProgram::CProgram(const std::vector<std::wstring>& argv,
                   const std::vector<std::string>& withoutVariables) {
    // m_end.How is NotStarted by default, so an early return needs to set only the code.
    if (argv.empty()) {
        m_end.Code = ENOENT;
        return;
    }
    std::vector<std::string> args;
    args.reserve(argv.size());
    for (const auto& a : argv) {
        args.push_back(ToUtf8(a));
    }
    // Taken once args is complete, because growing args could move the characters. args must stay
    // unchanged until the spawn call.
    std::vector<char*> rawArgs;
    for (auto& a : args) {
        rawArgs.push_back(a.data());
    }
    rawArgs.push_back(nullptr);
    std::vector<char*> rawEnv;
    // The entries are borrowed from environ, not copied, so the environment must not change before
    // the spawn returns.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (!IsLeftOut(*entry, withoutVariables)) {
            rawEnv.push_back(*entry);
        }
    }
    rawEnv.push_back(nullptr);

    CSpawnSetup setup;
    if (!setup.Ok()) {
        m_end.Code = ENOMEM;
        return;
    }
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, rawArgs[0], setup.Actions(), setup.Attributes(),
                                  rawArgs.data(), rawEnv.data());
    // posix_spawnp returns the error number itself instead of setting errno.
    if (rc != 0) {
        m_end.Code = rc;
        return;
    }
    m_pid = pid;
}

// Blocks until the program ends, unless Wait has already been called or nothing was started.
CProgram::~CProgram() {
    Wait();
}

CProgramEnd CProgram::Wait() {
    if (m_pid <= 0) {
        return m_end;
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0) {
        // EINTR means that a signal handler interrupted the wait; the child is still there, so the
        // loop waits again.
        if (errno != EINTR) {
            // Only a child reaped by someone else gets here; its end is unknown.
            m_end = {CProgramEnd::Kind::Signalled, 0};
            m_pid = -1;
            return m_end;
        }
    }
    // A reaped process number may be given to another process, so it is forgotten; later calls
    // then answer from m_end.
    m_pid = -1;
    if (WIFEXITED(status)) {
        m_end = {CProgramEnd::Kind::Exited, WEXITSTATUS(status)};
    } else {
        m_end = {CProgramEnd::Kind::Signalled, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
    }
    return m_end;
}

int RunAndWait(const std::vector<std::wstring>& argv, int& error) {
    error = 0;
    CProgram program(argv);
    const CProgramEnd end = program.Wait();
    switch (end.How) {
    case CProgramEnd::Kind::NotStarted:
        error = end.Code;
        return -1;
    case CProgramEnd::Kind::Exited:
        return end.Code;
    case CProgramEnd::Kind::Signalled:
        break;
    }
    // Signal 9 gives 137. An unknown end has code 0 and gives 128.
    return 128 + end.Code;
}

} // namespace intake
