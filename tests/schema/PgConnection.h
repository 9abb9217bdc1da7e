#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;

// The maintenance database of the throw-away cluster the server tests use (a libpq URI, as a
// superuser), from INTAKE_TEST_PG_URI; empty when it is not set, and the tests are skipped with
// kNoTestServer.
std::string TestServerUri();
extern const char* const kNoTestServer;

// A refusal of the server, carrying its text.
class CPgError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parameter of a query: its value in text form (none for null) and the type the server is told,
// 0 to let the server infer it from where the parameter stands.
struct CPgParameter {
    std::optional<std::string> value;
    unsigned type = 0;
};

// What a query gave: its column names and its rows as texts, values joined by "|" as QueryRows
// writes SQLite's (integers in decimal, floating point in shortest form, null as NULL).
struct CPgRows {
    std::vector<std::string> columns;
    std::vector<std::string> rows;
};

// A libpq connection of the tests; any failure raises CPgError with the server's text.
class CPgConnection {
public:
    // Connects as the libpq URI `uri` says, to `database` instead of the URI's when given.
    explicit CPgConnection(const std::string& uri, const std::string& database = {});
    ~CPgConnection();
    CPgConnection(const CPgConnection&) = delete;
    CPgConnection& operator=(const CPgConnection&) = delete;

    // Runs any number of statements, as one implicit transaction unless they say otherwise.
    void Execute(const std::string& sql);
    // Runs one statement with parameters $1, $2, ...
    CPgRows Query(const std::string& sql, const std::vector<CPgParameter>& parameters = {});
    // The first value of the first row (NULL when there is none).
    std::string Value(const std::string& sql);

private:
    pg_conn* m_connection = nullptr;
};

// A database of its own on the server for one test, dropped with whatever it holds at the end.
class CPgScratchDatabase {
public:
    explicit CPgScratchDatabase(const std::string& maintenanceUri);
    ~CPgScratchDatabase();
    CPgScratchDatabase(const CPgScratchDatabase&) = delete;
    CPgScratchDatabase& operator=(const CPgScratchDatabase&) = delete;

    const std::string& Name() const { return m_name; }
    CPgConnection& Connection() { return *m_connection; }

private:
    std::string m_uri;
    std::string m_name;
    std::optional<CPgConnection> m_connection;
};
