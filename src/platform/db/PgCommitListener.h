#pragma once

#include "intake/CommitListener.h"
#include "platform/db/ServerUri.h"

#include <memory>
#include <vector>

struct pg_conn;

namespace intake {

// The server engine's side of CCommitListener: a libpq connection that has run LISTEN on the
// commit channel and runs nothing else, so that whatever arrives on it is a notice.
class CPgCommitListener {
public:
    explicit CPgCommitListener(const CServerUri& uri);
    ~CPgCommitListener();
    CPgCommitListener(const CPgCommitListener&) = delete;
    CPgCommitListener& operator=(const CPgCommitListener&) = delete;

    int Socket() const;
    std::vector<CCommitNotice> Take();

private:
    struct CFinish {
        void operator()(pg_conn* conn) const;
    };
    std::unique_ptr<pg_conn, CFinish> m_conn; // null once lost
    std::wstring m_shown;                     // the address, for messages
};

} // namespace intake
