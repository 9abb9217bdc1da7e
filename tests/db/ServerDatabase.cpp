#include "ServerDatabase.h"

#include "intake/Database.h"
#include "intake/Text.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// `uri` with its database (the path after the host part) replaced by `name`.
std::string WithDatabase(const std::string& uri, const std::string& name) {
    const size_t authority = uri.find("//") + 2;
    const size_t path = uri.find_first_of("/?", authority);
    if (path == std::string::npos) {
        return uri + "/" + name;
    }
    const size_t end = uri.find('?', path);
    return uri.substr(0, path) + "/" + name + (end == std::string::npos ? "" : uri.substr(end));
}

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
    std::string uri = WithDatabase(m_maintenance, m_name);
    if (!schema.empty()) {
        uri += (uri.find('?') == std::string::npos ? "?" : "&") + std::string("schema=") + schema;
    }
    return intake::FromUtf8(uri);
}
