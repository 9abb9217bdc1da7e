#include "records/IntakeRecordset.h"

#include "intake/HostSession.h"
#include "intake/Text.h"
#include "records/ConnectionCache.h"
#include "records/SaveQueries.h"

#include <new>

const wchar_t* const kNotEnoughMemoryText =
    L"This is not enough memory! Close some running application, and try again.";

const wchar_t* NotOpenMessage(NotOpenText variant) {
    switch (variant) {
    case NotOpenText::Opened:
        return L"Database file is not opened yet!";
    case NotOpenText::Opend:
        return L"Database file is not opend yet!";
    case NotOpenText::None:
        break;
    }
    return nullptr;
}

bool CIntakeRecordset::Fail(const wchar_t* text) {
    if (text != nullptr) {
        m_failure = CRecordsetFailure{text, 0};
    }
    return false;
}

void SetIdOrNull(intake::CRecordset& record, int32_t& member, int32_t value) {
    record.SetFieldNull(&member, value == -1);
    if (value != -1) {
        member = value;
    }
}

CIntakeRecordset::~CIntakeRecordset() {
    if (IsOpen()) {
        Close();
    }
    ReleaseOwnConnection();
}

void CIntakeRecordset::CloseSet() {
    if (IsOpen()) {
        Close();
    }
    if (!m_keepConnectionOnClose) {
        ReleaseOwnConnection();
    }
}

void CIntakeRecordset::ReleaseOwnConnection() {
    if (m_ownConnection) {
        if (IsOpen()) {
            Close();
        }
        m_ownConnection.reset();
        m_pDatabase = nullptr;
    }
}

bool CIntakeRecordset::Guard(const std::function<void()>& operation) {
    m_failure.reset();
    try {
        operation();
        return true;
    } catch (const intake::CDbError& error) {
        m_failure = CRecordsetFailure::Of(error);
        return false;
    }
}

bool CIntakeRecordset::OpenShared(intake::CDatabase* connection, NotOpenText notOpen,
                                  const std::function<void()>& prepare) {
    m_failure.reset();
    if (IsOpen()) {
        return true;
    }
    if (connection == nullptr) {
        return false;
    }
    if (!connection->IsOpen()) {
        return Fail(NotOpenMessage(notOpen));
    }
    m_pDatabase = connection;
    if (prepare) {
        prepare();
    }
    return Guard([this] { Open(); });
}

bool CIntakeRecordset::OpenOwn(const std::wstring& path, NotOpenText notOpen,
                               const std::function<void()>& prepare, bool keepConnectionOnFailure) {
    m_failure.reset();
    if (IsOpen()) {
        return true;
    }
    ReleaseOwnConnection();
    std::shared_ptr<intake::CDatabase> connection;
    try {
        if (!Guard([&] {
                connection =
                    m_ctx != nullptr
                        ? m_ctx->Connections().Acquire(path, false, SessionProjectDirectory(*m_ctx))
                        : CachedConnection(path);
            })) {
            m_pDatabase = nullptr;
            return false;
        }
    } catch (const std::bad_alloc&) {
        return Fail(kNotEnoughMemoryText);
    }
    m_ownConnection = std::move(connection);
    m_pDatabase = m_ownConnection.get();
    if (notOpen != NotOpenText::None && !m_ownConnection->IsOpen()) {
        ReleaseOwnConnection();
        return Fail(NotOpenMessage(notOpen));
    }
    if (prepare) {
        prepare();
    }
    if (!Guard([this] { Open(); })) {
        if (!keepConnectionOnFailure) {
            ReleaseOwnConnection();
        }
        return false;
    }
    return true;
}
