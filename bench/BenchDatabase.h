#pragma once

#include "platform/db/ServerUri.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>

// A database of its own on the test server (INTAKE_TEST_PG_URI, a maintenance database's URI),
// made with a name of `prefix` and the process id, and dropped when the object goes, its
// connections ended with it. Without a server it makes nothing and has no URI. Its owner closes
// what it opened on the database before the drop: declared first, the object goes last.
class CBenchDatabase {
public:
    explicit CBenchDatabase(const std::string& prefix) {
        const char* server = std::getenv("INTAKE_TEST_PG_URI");
        if (server == nullptr || *server == '\0') {
            return;
        }
        m_maintenance = server;
        m_name = prefix + std::to_string(::getpid());
        Maintain("CREATE DATABASE " + m_name);
        m_uri = intake::WithDatabase(m_maintenance, m_name);
    }
    ~CBenchDatabase() {
        if (Available()) {
            Maintain("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
        }
    }
    CBenchDatabase(const CBenchDatabase&) = delete;
    CBenchDatabase& operator=(const CBenchDatabase&) = delete;

    bool Available() const { return !m_name.empty(); }
    const std::string& Uri() const { return m_uri; }

private:
    void Maintain(const std::string& sql) const {
        PGconn* conn = PQconnectdb(m_maintenance.c_str());
        PQclear(PQexec(conn, sql.c_str()));
        PQfinish(conn);
    }

    std::string m_maintenance, m_name, m_uri;
};

// Skips the benchmark, saying why, unless its server database is ready; true when skipped.
inline bool SkipWithoutServer(benchmark::State& state, bool ready) {
    if (!ready) {
        state.SkipWithError("INTAKE_TEST_PG_URI is not set: no test server");
    }
    return !ready;
}
