#pragma once

#include <chrono>
#include <string>

struct sqlite3;

namespace intake {

// How long the steps of one statement whose text came from a file may run between two resets:
// a stored query that reads a project's rows needs milliseconds, one that never ends is stopped.
inline constexpr std::chrono::seconds kFileTextTimeLimit{3};

// What the guard of a file's text saw: why the engine was refused (empty while nothing was) and
// how long the statement has run since its last reset.
struct CFileTextRun {
    std::string schema = "main"; // the file the text came from: the only one it may read
    std::wstring refusal;
    std::chrono::steady_clock::duration used{};
    std::chrono::steady_clock::time_point started{};
    bool stopped = false; // the time ran out
};

// The authorizer and the progress handler of one connection, installed once when it opens (the
// engine expires every statement of a connection whose authorizer is set, so it is never set
// again while the connection is used). While no file's text is compiled or stepped they allow
// everything but calls of functions off the list from the file's own views and triggers, and
// stop nothing: the component's own statements have no time limit, so that a save is never cut
// in half. Shared by the connection and its file-text statements, which a
// record set may keep after the connection closed.
class CFileTextGate {
public:
    CFileTextGate() = default;
    CFileTextGate(const CFileTextGate&) = delete;
    CFileTextGate& operator=(const CFileTextGate&) = delete;

    void Install(sqlite3* db);
    // Before the connection closes: a file's statement kept beyond it no longer runs.
    void Uninstall();
    bool Installed() const { return m_db != nullptr; }

private:
    friend class CFileTextGuard;
    static int Authorize(void* gate, int action, const char* first, const char* second,
                         const char* database, const char* inner);
    static int Progress(void* gate);

    sqlite3* m_db = nullptr;
    CFileTextRun* m_active = nullptr; // the file's text being compiled or stepped, if any
};

// While it lives, the gate guards a text read out of a file: it may read the tables of the
// connection's own file and call the functions of a short list (plain scalar and aggregate
// functions, none that reads the engine's memory or reaches the system); pragmas, attaching or
// detaching files, every write and every other function are denied, and the text is stopped
// once `run.used` and the time of this scope pass kFileTextTimeLimit.
class CFileTextGuard {
public:
    CFileTextGuard(CFileTextGate& gate, CFileTextRun& run);
    ~CFileTextGuard();
    CFileTextGuard(const CFileTextGuard&) = delete;
    CFileTextGuard& operator=(const CFileTextGuard&) = delete;

private:
    CFileTextGate& m_gate;
    CFileTextRun& m_run;
    CFileTextRun* m_previous;
};

// Whether a file's text may call the function `name` (any case).
bool FileTextMayCall(const char* name);

} // namespace intake
