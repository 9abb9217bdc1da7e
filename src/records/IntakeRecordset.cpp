#include "records/IntakeRecordset.h"

#include "intake/HostSession.h"
#include "intake/Text.h"
#include "intake/ui/MessageBox.h"
#include "records/ConnectionCache.h"
#include "records/SaveQueries.h"

#include <new>

using intake::ui::ShowMessage;

const wchar_t* const kNotEnoughMemoryText =
    L"This is not enough memory! Close some running application, and try again.";

void ShowNotOpen(NotOpenText variant) {
    if (variant == NotOpenText::Opened) {
        ShowMessage(L"Database file is not opened yet!");
    } else if (variant == NotOpenText::Opend) {
        ShowMessage(L"Database file is not opend yet!");
    }
}

void ShowDatabaseError(const intake::CDbError& error) {
    ShowMessage(error.Text());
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
    return ShowingErrors(operation);
}

bool CIntakeRecordset::OpenShared(intake::CDatabase* connection, NotOpenText notOpen,
                                  const std::function<void()>& prepare) {
    if (IsOpen()) {
        return true;
    }
    if (connection == nullptr) {
        return false;
    }
    if (!connection->IsOpen()) {
        ShowNotOpen(notOpen);
        return false;
    }
    m_pDatabase = connection;
    if (prepare) {
        prepare();
    }
    return Guard([this] { Open(); });
}

bool CIntakeRecordset::OpenOwn(const std::wstring& path, NotOpenText notOpen,
                               const std::function<void()>& prepare, bool keepConnectionOnFailure) {
    if (IsOpen()) {
        return true;
    }
    ReleaseOwnConnection();
    std::shared_ptr<intake::CDatabase> connection;
    try {
        if (!Guard([&] { connection = CachedConnection(path); })) {
            m_pDatabase = nullptr;
            return false;
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(kNotEnoughMemoryText);
        return false;
    }
    m_ownConnection = std::move(connection);
    m_pDatabase = m_ownConnection.get();
    if (notOpen != NotOpenText::None && !m_ownConnection->IsOpen()) {
        ShowNotOpen(notOpen);
        ReleaseOwnConnection();
        return false;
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
