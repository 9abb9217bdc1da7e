#include "platform/db/PgCommitListener.h"

#include "intake/DbError.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/PgSession.h"

#include <cctype>
#include <libpq-fe.h>

namespace intake {

namespace {

struct CResultClear {
    void operator()(pg_result* result) const { PQclear(result); }
};

} // namespace

void CPgCommitListener::CFinish::operator()(pg_conn* conn) const {
    PQfinish(conn);
}

CPgCommitListener::CPgCommitListener(const CServerUri& uri)
    : m_conn(ConnectUtf8(uri)), m_shown(uri.shown) {
    pg_conn* conn = m_conn.get();
    try {
        if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
            ThrowPgError(conn, nullptr);
        }
        const std::unique_ptr<pg_result, CResultClear> listening(
            PQexec(conn, ("LISTEN " + QuoteIdentifier(FromUtf8(kCommitChannel))).c_str()));
        if (PQresultStatus(listening.get()) != PGRES_COMMAND_OK) {
            ThrowPgError(conn, listening.get());
        }
        // Take reads what has come and never waits for more.
        if (PQsetnonblocking(conn, 1) != 0) {
            ThrowPgError(conn, nullptr);
        }
    } catch (const CDbError& error) {
        throw CDbError(L"Cannot listen for the commits to \"" + m_shown + L"\": " + error.Text(),
                       error.Code());
    }
}

CPgCommitListener::~CPgCommitListener() = default;

int CPgCommitListener::Socket() const {
    return m_conn == nullptr ? -1 : PQsocket(m_conn.get());
}

std::vector<CCommitNotice> CPgCommitListener::Take() {
    if (m_conn == nullptr) {
        throw CDbError(L"The listener of \"" + m_shown + L"\" is closed.");
    }
    pg_conn* conn = m_conn.get();
    if (PQconsumeInput(conn) == 0 || PQstatus(conn) != CONNECTION_OK) {
        std::string why = PQerrorMessage(conn);
        m_conn.reset();
        while (!why.empty() && std::isspace(static_cast<unsigned char>(why.back()))) {
            why.pop_back();
        }
        throw CDbError(L"The listener of \"" + m_shown + L"\" lost its connection: " +
                           FromUtf8(why) + L".",
                       14);
    }
    std::vector<CCommitNotice> notices;
    while (PGnotify* notice = PQnotifies(conn)) {
        notices.push_back({notice->be_pid, FromUtf8(notice->extra)});
        PQfreemem(notice);
    }
    return notices;
}

CCommitListener::CCommitListener(const std::wstring& uri)
    : m_listener(std::make_unique<CPgCommitListener>(ParseServerUri(uri))) {}

CCommitListener::~CCommitListener() = default;

int CCommitListener::Socket() const {
    return m_listener->Socket();
}

std::vector<CCommitNotice> CCommitListener::Take() {
    return m_listener->Take();
}

} // namespace intake
