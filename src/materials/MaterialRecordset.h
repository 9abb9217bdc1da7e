#pragma once

#include "intake/MaterialNull.h"
#include "materials/MaterialFailure.h"
#include "materials/StatementCache.h"
#include "records/IntakeRecordset.h"

#include <memory>
#include <string>

// What the shared material record sets have in common: a connection of their own to the
// materials database, kept while the set is reopened on the same path and replaced when the
// path changes, and accessors that read Null as the null markers and store the markers as Null.
class CMaterialRecordset : public CIntakeRecordset {
public:
    CMaterialRecordset() : CIntakeRecordset(nullptr) {}
    ~CMaterialRecordset() override;

    // Closes the record set if it is open; the connection stays for the next open.
    void CloseIfOpen();

    const std::wstring& DatabasePath() const { return m_databasePath; }
    const std::wstring& DataSource() const { return m_dataSource; }
    // The connection the set works on, or null.
    intake::CDatabase* Connection() const { return m_connection.get(); }
    // The statements of the set's connection to the materials database at `path` (empty: the
    // host's), for statements of its own: the connection it has while that is open on the path
    // (an open set stays as it is), else a new one (the set is closed). Null when no connection
    // can be made (the not-enough-memory text in Failure()); an engine failure raises CDbError.
    CStatementCache* StatementsFor(const std::wstring& path);

    // What the last open, delete, StatementsFor or Guard that failed reported; nothing is shown
    // here.
    const CMaterialFailure& Failure() const { return m_failure; }

    // The record set's Guard, its failure kept as the material failure.
    bool Guard(const std::function<void()>& operation);

protected:
    // Data sources are compared ignoring case.
    static bool SameIgnoringCase(const std::wstring& a, const std::wstring& b);
    // `path`, or the host's materials database when it is empty.
    static std::wstring PathOrHost(const std::wstring& path);

    // Closes the set, lets its connection go and takes one on `path`, opened with the connect
    // string of the path and the database password. False, with the not-enough-memory text as
    // the failure, when no connection can be made. An engine failure raises CDbError and leaves the
    // connection attached but not open; the next open replaces it.
    bool Reconnect(const std::wstring& path);
    void ReleaseConnection();

    std::wstring TextOf(const std::wstring& member) const;
    double DoubleOf(const double& member) const;
    int32_t LongOf(const int32_t& member) const;
    void Store(std::wstring& member, const std::wstring& value);
    void Store(double& member, double value);
    void Store(int32_t& member, int32_t value);

    // Keeps `failure` for the caller and answers false.
    bool Fail(CMaterialFailure failure);

    std::wstring m_databasePath;
    std::wstring m_dataSource;
    CMaterialFailure m_failure;

private:
    std::shared_ptr<intake::CDatabase> m_connection;
    std::unique_ptr<CStatementCache> m_statements; // of m_connection, made on first use
};
