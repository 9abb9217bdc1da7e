#include "support/ServerDatabase.h"

#include "intake/Database.h"
#include "intake/Text.h"
#include "platform/db/ServerUri.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

void Maintain(const std::string& uri, const std::wstring& sql) {
    intake::CDatabase db;
    db.OpenFile(intake::FromUtf8(uri), L"");
    db.Execute(sql);
}

} // namespace

CServerDatabase::CServerDatabase() {
    const char* uri = std::getenv("INTAKE_TEST_PG_URI");
    if (uri == nullptr || *uri == '\0') {
        return;
    }
    m_maintenance = uri;
    // Unique across the test processes that share the cluster and the objects of one process.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::string name = "intake_test_" + std::to_string(::getpid()) + "_" +
                             std::to_string(reinterpret_cast<uintptr_t>(this) % 100000) + "_" +
                             std::to_string(now % 1000000000);
    Maintain(m_maintenance, intake::FromUtf8("CREATE DATABASE " + name));
    m_name = name;
}

CServerDatabase::~CServerDatabase() {
    if (!m_name.empty()) {
        try {
            Maintain(m_maintenance, intake::FromUtf8("DROP DATABASE " + m_name + " WITH (FORCE)"));
        } catch (const intake::CDbError&) {
            // The cluster goes at the end of the run in any case.
        }
    }
}

std::wstring CServerDatabase::Uri(const std::string& schema) const {
    std::string uri = intake::WithDatabase(m_maintenance, m_name);
    if (!schema.empty()) {
        uri += (uri.find('?') == std::string::npos ? "?" : "&") + std::string("schema=") + schema;
    }
    return intake::FromUtf8(uri);
}
