#pragma once

#include <string>

// A database of its own on the test server (INTAKE_TEST_PG_URI, a maintenance database's URI
// of a throw-away cluster, as a superuser), made with a unique name and dropped at the end.
class CServerDatabase {
public:
    // Empty Uri() when INTAKE_TEST_PG_URI is not set.
    CServerDatabase();
    ~CServerDatabase();
    CServerDatabase(const CServerDatabase&) = delete;
    CServerDatabase& operator=(const CServerDatabase&) = delete;

    // The URI of the new database (with `schema` as the component's schema parameter).
    std::wstring Uri(const std::string& schema = {}) const;
    bool Available() const { return !m_name.empty(); }

    static constexpr const char* kSkipReason =
        "INTAKE_TEST_PG_URI is not set: no test server (scripts/pg-cluster.sh start makes one)";

private:
    std::string m_maintenance;
    std::string m_name;
};
