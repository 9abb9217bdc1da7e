#include "platform/db/PgCommitListener.h"

#include "intake/DbError.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/PgSession.h"

#include <cctype>
#include <libpq-fe.h>

namespace intake {

CPgCommitListener::CPgCommitListener(const CServerUri& uri)
    : m_conn(PQconnectdb(uri.conninfo.c_str())), m_shown(uri.shown) {
    try {
        if (m_conn == nullptr || PQstatus(m_conn) != CONNECTION_OK ||
            PQsetClientEncoding(m_conn, "UTF8") != 0) {
            ThrowPgError(m_conn, nullptr);
        }
        PGresult* result =
            PQexec(m_conn, ("LISTEN " + QuoteIdentifier(FromUtf8(kCommitChannel))).c_str());
        const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!listening) {
            try {
                ThrowPgError(m_conn, result);
            } catch (...) {
                PQclear(result);
                throw;
            }
        }
        PQclear(result);
        if (PQsetnonblocking(m_conn, 1) != 0) {
            ThrowPgError(m_conn, nullptr);
        }
    } catch (const CDbError& error) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw CDbError(L"Cannot listen for the commits to \"" + m_shown + L"\": " + error.Text(),
                       error.Code());
    }
}

CPgCommitListener::~CPgCommitListener() {
    PQfinish(m_conn);
}

int CPgCommitListener::Socket() const {
    return m_conn == nullptr ? -1 : PQsocket(m_conn);
}

std::vector<CCommitNotice> CPgCommitListener::Take() {
    if (m_conn == nullptr) {
        throw CDbError(L"The listener of \"" + m_shown + L"\" is closed.");
    }
    if (PQconsumeInput(m_conn) == 0 || PQstatus(m_conn) != CONNECTION_OK) {
        std::string why = PQerrorMessage(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        while (!why.empty() && std::isspace(static_cast<unsigned char>(why.back()))) {
            why.pop_back();
        }
        throw CDbError(L"The listener of \"" + m_shown + L"\" lost its connection: " +
                           FromUtf8(why) + L".",
                       14);
    }
    std::vector<CCommitNotice> notices;
    while (PGnotify* notice = PQnotifies(m_conn)) {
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
