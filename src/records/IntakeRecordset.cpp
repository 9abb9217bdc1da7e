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

namespace {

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

} // namespace

void ShowNotOpen(const intake::CIntakeContext& ctx, NotOpenText variant) {
    if (const wchar_t* text = NotOpenMessage(variant)) {
        ShowMessage(ctx, text);
    }
}

void ShowDatabaseError(const intake::CIntakeContext& ctx, const intake::CDbError& error) {
    ShowMessage(ctx, error.Text());
}

void ShowNotOpen(NotOpenText variant) {
    if (const wchar_t* text = NotOpenMessage(variant)) {
        ShowMessage(text);
    }
}

void ShowDatabaseError(const intake::CDbError& error) {
    ShowMessage(error.Text());
}

void CIntakeRecordset::Show(const std::wstring& text) const {
    if (m_ctx != nullptr) {
        ShowMessage(*m_ctx, text);
    } else {
        ShowMessage(text);
    }
}

void CIntakeRecordset::Show(NotOpenText variant) const {
    if (const wchar_t* text = NotOpenMessage(variant)) {
        Show(text);
    }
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
        Show(error.Text());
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
        Show(notOpen);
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
        Show(kNotEnoughMemoryText);
        return false;
    }
    m_ownConnection = std::move(connection);
    m_pDatabase = m_ownConnection.get();
    if (notOpen != NotOpenText::None && !m_ownConnection->IsOpen()) {
        Show(notOpen);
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
