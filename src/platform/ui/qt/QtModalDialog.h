#pragma once

#include "intake/ui/Backend.h"

#include <QDialog>
#include <vector>

class QTabWidget;
class QVBoxLayout;

// The QDialog of one modal run. A dialog shows its form's widgets; a sheet shows its pages as
// tabs (each page's widgets arrive when the page is first built) above OK and Cancel. The
// window closes only when the form ends its run: Escape and the window's close button are
// Cancel, after a question when the user changed something, and the form decides.

namespace intake::ui {

class CModal;
class CPropertySheet;

class CQtModalDialog final : public QDialog, public IModalView {
public:
    CQtModalDialog(CModal& modal, QWidget* parent);

    // After the run began: puts the dialog's form widgets in place.
    void EmbedDialogForm();

    void OnTitleChanged() override;
    void OnActivePageChanged(int index) override;
    void OnEnded() override;

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Dismiss();
    void Grow();
    void KeepOnScreen();

    CModal& m_modal;
    CPropertySheet* m_sheet;
    QVBoxLayout* m_layout;
    QTabWidget* m_tabs = nullptr;
    std::vector<QWidget*> m_tabPages;
    bool m_closing = false;
    bool m_syncing = false;
    bool m_placed = false;
};

} // namespace intake::ui
