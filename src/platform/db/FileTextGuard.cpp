#include "platform/db/FileTextGuard.h"

#include "intake/Text.h"

#include <sqlcipher/sqlite3.h>
#include <strings.h>
#include <time.h>

namespace intake {
namespace {

// The functions a stored query may call. The schema's own queries call none; the record sets'
// criteria (comparisons, Like, text ignoring case) are what these give in SQL, with the plain
// aggregates and text functions a query over these tables may reasonably want. Left out on
// purpose: everything that reads or reveals the engine's memory or state (rtreenode, rtreedepth,
// fts3_tokenizer, sqlite_*), reaches files or extensions (load_extension, readfile), makes large
// values cheaply (randomblob, zeroblob, printf) or depends on the moment (random, date functions).
constexpr const char* kAllowedFunctions[] = {
    "abs",   "avg",    "coalesce", "count", "glob", "ifnull", "instr",   "length",
    "like",  "lower",  "ltrim",    "max",   "min",  "nullif", "replace", "round",
    "rtrim", "substr", "sum",      "total", "trim", "typeof", "upper",
};

constexpr int kProgressSteps = 1000; // engine instructions between two looks at the clock

} // namespace

int CFileTextGate::Authorize(void* gate, int action, const char* first, const char* second,
                             const char* database, const char* inner) {
    CFileTextRun* active = static_cast<CFileTextGate*>(gate)->m_active;
    if (active == nullptr) {
        // The component's own statement. A view or trigger it meets on its way is the file's
        // text all the same: what that calls must be on the list.
        if (action == SQLITE_FUNCTION && inner != nullptr && !FileTextMayCall(second)) {
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    }
    CFileTextRun& run = *active;
    const auto deny = [&](std::wstring why) {
        if (run.refusal.empty()) {
            run.refusal = std::move(why);
        }
        return SQLITE_DENY;
    };
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        if (database != nullptr && ::strcasecmp(database, run.schema.c_str()) == 0) {
            return SQLITE_OK;
        }
        return deny(L"it reads a table of another database.");
    case SQLITE_FUNCTION:
        if (FileTextMayCall(second)) {
            return SQLITE_OK;
        }
        return deny(L"it calls the function " + FromUtf8(second ? second : "") +
                    L", which a stored query may not use.");
    case SQLITE_PRAGMA:
        return deny(L"it runs the pragma " + FromUtf8(first ? first : "") + L".");
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return deny(L"it attaches or detaches a database file.");
    default:
        return deny(L"it does not only read rows.");
    }
}

namespace {

// The time of a file text's run, read at each step of its statement: the system's coarse
// monotonic clock (a few milliseconds fine, read without asking the hardware), as a limit of
// seconds needs. A step sees a tick of it as often as its own length makes likely, so the sum
// over many steps is their time.
std::chrono::steady_clock::time_point RunClock() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
}

} // namespace

int CFileTextGate::Progress(void* gate) {
    CFileTextRun* active = static_cast<CFileTextGate*>(gate)->m_active;
    if (active == nullptr) {
        return 0;
    }
    CFileTextRun& run = *active;
    const auto now = RunClock();
    if (run.used + (now - run.started) > kFileTextTimeLimit) {
        run.stopped = true;
        return 1;
    }
    return 0;
}

bool FileTextMayCall(const char* name) {
    if (name == nullptr) {
        return false;
    }
    for (const char* allowed : kAllowedFunctions) {
        if (::strcasecmp(name, allowed) == 0) {
            return true;
        }
    }
    return false;
}

void CFileTextGate::Install(sqlite3* db) {
    m_db = db;
    sqlite3_set_authorizer(db, &CFileTextGate::Authorize, this);
    sqlite3_progress_handler(db, kProgressSteps, &CFileTextGate::Progress, this);
}

void CFileTextGate::Uninstall() {
    if (m_db != nullptr) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        m_db = nullptr;
    }
}

CFileTextGuard::CFileTextGuard(CFileTextGate& gate, CFileTextRun& run)
    : m_gate(gate), m_run(run), m_previous(gate.m_active) {
    m_run.started = RunClock();
    m_gate.m_active = &m_run;
}

CFileTextGuard::~CFileTextGuard() {
    m_gate.m_active = m_previous;
    m_run.used += RunClock() - m_run.started;
}

} // namespace intake
