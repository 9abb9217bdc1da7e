#include "materials/MaterialRecordset.h"

#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "materials/MaterialConnection.h"

#include <cwctype>
#include <new>

CMaterialRecordset::~CMaterialRecordset() {
    // The set's statements go before the connection they run on.
    if (IsOpen()) {
        Close();
    }
}

void CMaterialRecordset::CloseIfOpen() {
    if (IsOpen()) {
        Close();
    }
}

// Compares character by character with towlower, which follows the current C locale; texts of
// different length never match.
bool CMaterialRecordset::SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) {
            return false;
        }
    }
    return true;
}

std::wstring CMaterialRecordset::PathOrHost(const std::wstring& path) {
    return path.empty() ? SessionMaterialsDBFile(intake::CIntakeContext::FromInstalled()) : path;
}

bool CMaterialRecordset::Reconnect(const std::wstring& path) {
    ReleaseConnection();
    try {
        m_connection = MaterialsConnection(path);
    } catch (const std::bad_alloc&) {
        return Fail({kNotEnoughMemoryText});
    } catch (const intake::CDbError&) {
        // The set stays on a connection that is not open, replaced by the next open.
        m_connection = std::make_shared<intake::CDatabase>();
        m_pDatabase = m_connection.get();
        m_databasePath = path;
        throw;
    }
    m_pDatabase = m_connection.get();
    m_databasePath = path;
    return true;
}

bool CMaterialRecordset::Guard(const std::function<void()>& operation) {
    m_failure = {};
    if (CIntakeRecordset::Guard(operation)) {
        return true;
    }
    const std::optional<CRecordsetFailure>& failure = CIntakeRecordset::Failure();
    return Fail(failure.value_or(CMaterialFailure{}));
}

bool CMaterialRecordset::Fail(CMaterialFailure failure) {
    m_failure = std::move(failure);
    return false;
}

CStatementCache* CMaterialRecordset::StatementsFor(const std::wstring& path) {
    m_failure = {};
    const std::wstring wanted = PathOrHost(path);
    if (!(m_connection && m_connection->IsOpen() && wanted == m_databasePath) &&
        !Reconnect(wanted)) {
        return nullptr;
    }
    if (!m_statements) {
        m_statements = std::make_unique<CStatementCache>(*m_connection);
    }
    return m_statements.get();
}

void CMaterialRecordset::ReleaseConnection() {
    // The record set and the cached statements run on the connection, so they go first. The plain
    // pointer is cleared last so that it does not refer to a released connection.
    CloseIfOpen();
    m_statements.reset();
    m_connection.reset();
    m_pDatabase = nullptr;
}

// An empty result stands for Null; Store likewise writes an empty text as Null, so the two cannot
// be told apart.
std::wstring CMaterialRecordset::TextOf(const std::wstring& member) const {
    return IsFieldNull(&member) ? std::wstring() : member;
}

double CMaterialRecordset::DoubleOf(const double& member) const {
    return IsFieldNull(&member) ? NullDouble : member;
}

int32_t CMaterialRecordset::LongOf(const int32_t& member) const {
    return IsFieldNull(&member) ? NullLong : member;
}

// Not-null first, then the value: the layer turns a member made not-null that still holds its
// "not assigned" value into zero.
void CMaterialRecordset::Store(std::wstring& member, const std::wstring& value) {
    if (value.empty()) {
        SetFieldNull(&member, true);
        return;
    }
    SetFieldNull(&member, false);
    member = value;
}

void CMaterialRecordset::Store(double& member, double value) {
    // The marker is reserved: a number equal to NullDouble cannot be stored as a value.
    if (value == NullDouble) {
        SetFieldNull(&member, true);
        return;
    }
    SetFieldNull(&member, false);
    member = value;
}

void CMaterialRecordset::Store(int32_t& member, int32_t value) {
    if (value == NullLong) {
        SetFieldNull(&member, true);
        return;
    }
    SetFieldNull(&member, false);
    member = value;
}
