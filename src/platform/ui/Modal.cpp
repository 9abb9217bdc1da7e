#include "intake/ui/Modal.h"

#include "intake/Text.h"
#include "intake/ui/Backend.h"
#include "intake/ui/DialogTemplate.h"
#include "intake/ui/FormWindow.h"
#include "intake/ui/MessageBox.h"
#include "intake/ui/PropertyPage.h"
#include "intake/ui/PropertySheet.h"

#include <cstdio>

namespace intake::ui {

CModal::~CModal() = default;

void CModal::RunOn(IBackend* backend, IMessageHandler* messages) {
    m_backend = backend;
    m_messages = messages;
}

IBackend* CModal::RunBackend() const {
    return m_backend != nullptr ? m_backend : GetBackend();
}

IMessageHandler* CModal::RunMessageHandler() const {
    return m_messages != nullptr ? m_messages : GetMessageHandler();
}

int CModal::DoModal() {
    IBackend* backend = RunBackend();
    if (backend == nullptr) {
        std::fprintf(stderr, "No form backend: \"%s\" was cancelled.\n", ToUtf8(Title()).c_str());
        return IDCANCEL;
    }
    return backend->RunModal(*this);
}

void CModal::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_view != nullptr) {
        m_view->OnEnded();
    }
}

void CModal::UserHelp() {
    if (CFormWindow* form = ActiveForm()) {
        form->OnHelp();
    }
}

bool CModal::HasUserChanges() {
    if (CPropertySheet* sheet = AsSheet()) {
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            if (sheet->GetPage(i)->HasUserChanges()) {
                return true;
            }
        }
        return false;
    }
    const CFormWindow* form = ActiveForm();
    return form != nullptr && form->HasUserChanges();
}

std::wstring CModal::DiscardQuestion() const {
    return L"Discard the changes made in \"" + Title() + L"\"?";
}

void CModal::UserDismiss() {
    if (HasUserChanges() && ShowMessage(RunMessageHandler(), RunBackend(), DiscardQuestion(),
                                        MessageStyle::Question) != MessageAnswer::Yes) {
        return;
    }
    UserCancel();
}

void CModal::BeginRun(IModalView* view) {
    m_view = view;
    // The state is set before the window is made, because code that runs while it opens may
    // already call EndDialog, and a later reset would lose that result. A run that stops without
    // EndDialog counts as cancelled.
    m_running = true;
    m_ended = false;
    m_result = IDCANCEL;
    CreateModalWindow();
}

void CModal::EndRun() {
    // The view stays set until the window is gone, so closing code can still reach it.
    DestroyModalWindow();
    m_running = false;
    m_view = nullptr;
}

} // namespace intake::ui
