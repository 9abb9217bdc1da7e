/*
 * Keeps the state of one modal run and leaves the running itself to the backend. BeginRun opens
 * the window, EndDialog records the result and tells the view, and EndRun takes the window down.
 * Without a backend DoModal reports a cancel at once.
 */
#include "intake/ui/Modal.h"

#include "intake/Text.h"
#include "intake/ui/Backend.h"
#include "intake/ui/DialogTemplate.h"
#include "intake/ui/FormWindow.h"

#include <cstdio>

namespace intake::ui {

CModal::~CModal() = default;

int CModal::DoModal() {
    IBackend* backend = GetBackend();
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
