#include "records/IntakeRecordset.h"

#include "intake/ui/MessageBox.h"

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
    try {
        operation();
        return true;
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(error);
        return false;
    }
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
    try {
        m_ownConnection = std::make_unique<intake::CDatabase>();
    } catch (const std::bad_alloc&) {
        ShowMessage(kNotEnoughMemoryText);
        return false;
    }
    m_pDatabase = m_ownConnection.get();
    const bool opened = Guard([&] {
        m_ownConnection->Open(intake::CConnectString::Make(path, intake::DatabasePassword()));
    });
    if (!opened) {
        ReleaseOwnConnection();
        return false;
    }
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
