#include "PgConnection.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

constexpr Oid kFloat8 = 701;
constexpr Oid kFloat4 = 700;

struct CResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using CResultPtr = std::unique_ptr<PGresult, CResultFree>;

CResultPtr Checked(PGconn* connection, PGresult* raw, const std::string& sql) {
    CResultPtr result(raw);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw CPgError(
            std::string(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection)) +
            "in: " + sql.substr(0, 200));
    }
    return result;
}

std::string Format(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) {
        return "NULL";
    }
    const char* text = PQgetvalue(result, row, column);
    const Oid type = PQftype(result, column);
    if (type == kFloat8 || type == kFloat4) {
        char shortest[32];
        std::snprintf(shortest, sizeof shortest, "%.15g", std::strtod(text, nullptr));
        return shortest;
    }
    return text;
}

} // namespace

CPgConnection::CPgConnection(const std::string& uri, const std::string& database) {
    // With expand_dbname the first "dbname" is the whole URI; a later one names the database.
    const char* keywords[] = {"dbname", database.empty() ? nullptr : "dbname", nullptr};
    const char* values[] = {uri.c_str(), database.c_str(), nullptr};
    m_connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        const std::string why = PQerrorMessage(m_connection);
        PQfinish(m_connection);
        throw CPgError("cannot connect: " + why);
    }
    Execute("SET client_min_messages = warning");
}

CPgConnection::~CPgConnection() {
    PQfinish(m_connection);
}

void CPgConnection::Execute(const std::string& sql) {
    Checked(m_connection, PQexec(m_connection, sql.c_str()), sql);
}

CPgRows CPgConnection::Query(const std::string& sql, const std::vector<CPgParameter>& parameters) {
    std::vector<const char*> values;
    std::vector<Oid> types;
    for (const CPgParameter& parameter : parameters) {
        values.push_back(parameter.value ? parameter.value->c_str() : nullptr);
        types.push_back(parameter.type);
    }
    const CResultPtr result =
        Checked(m_connection,
                PQexecParams(m_connection, sql.c_str(), static_cast<int>(values.size()),
                             types.data(), values.data(), nullptr, nullptr, 0),
                sql);
    CPgRows rows;
    for (int c = 0; c < PQnfields(result.get()); ++c) {
        rows.columns.push_back(PQfname(result.get(), c));
    }
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        std::string row;
        for (int c = 0; c < PQnfields(result.get()); ++c) {
            row += (c == 0 ? "" : "|") + Format(result.get(), r, c);
        }
        rows.rows.push_back(row);
    }
    return rows;
}

std::string CPgConnection::Value(const std::string& sql) {
    const CPgRows rows = Query(sql);
    return rows.rows.empty() ? "NULL" : rows.rows[0].substr(0, rows.rows[0].find('|'));
}

std::string TestServerUri() {
    const char* uri = std::getenv("INTAKE_TEST_PG_URI");
    return uri == nullptr ? std::string() : std::string(uri);
}

const char* const kNoTestServer =
    "INTAKE_TEST_PG_URI is not set: these tests need a throw-away PostgreSQL cluster (a libpq "
    "URI of a maintenance database, as a superuser)";

CPgScratchDatabase::CPgScratchDatabase(const std::string& maintenanceUri) : m_uri(maintenanceUri) {
    // The process and a random part keep tests run side by side, or after a crash, apart.
    static std::atomic<int> counter{0};
    m_name = "intake_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_" +
             std::to_string(std::random_device{}() % 1000000);
    CPgConnection(m_uri).Execute("CREATE DATABASE " + m_name);
    m_connection.emplace(m_uri, m_name);
}

CPgScratchDatabase::~CPgScratchDatabase() {
    m_connection.reset();
    try {
        CPgConnection(m_uri).Execute("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    } catch (const CPgError& failure) {
        std::fprintf(stderr, "cannot drop the test database %s: %s\n", m_name.c_str(),
                     failure.what());
    }
}
