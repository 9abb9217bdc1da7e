#include "platform/ui/qt/QtModalDialog.h"

#include "intake/ui/DialogTemplate.h"
#include "intake/ui/FormWindow.h"
#include "intake/ui/Modal.h"
#include "intake/ui/PropertyPage.h"
#include "intake/ui/PropertySheet.h"
#include "platform/ui/qt/QtFormView.h"
#include "platform/ui/qt/QtText.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace intake::ui {

CQtModalDialog::CQtModalDialog(CModal& modal, QWidget* parent)
    : QDialog(parent), m_modal(modal), m_sheet(modal.AsSheet()), m_layout(new QVBoxLayout(this)) {
    setWindowTitle(ToQString(modal.Title()));
    setSizeGripEnabled(true);
    if (m_sheet == nullptr) {
        return;
    }
    m_tabs = new QTabWidget(this);
    // Every tab has the room of the largest page, so the window keeps its size when the user
    // changes tabs; pages are built later, so their size is measured from their templates.
    QSize largest;
    for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
        const CQtFormView measure(*m_sheet->GetPage(i));
        measure.Widget()->ensurePolished();
        largest = largest.expandedTo(measure.Widget()->sizeHint());
    }
    for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
        auto* holder = new QWidget(m_tabs);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        holder->setMinimumSize(largest);
        m_tabPages.push_back(holder);
        m_tabs->addTab(holder, ToQString(m_sheet->GetPage(i)->Caption()));
    }
    m_layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("sheetOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("sheetCancel"));
    // The pages leave O and C free for these (see CQtFormView).
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    m_layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const CComponentWork work;
        m_modal.UserOk();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        const CComponentWork work;
        m_modal.UserCancel();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_syncing && index != m_sheet->GetActiveIndex()) {
            const CComponentWork work;
            m_sheet->UserSelectPage(index);
        }
    });
}

void CQtModalDialog::EmbedDialogForm() {
    if (m_sheet != nullptr || m_modal.ActiveForm() == nullptr) {
        return;
    }
    if (auto* view = dynamic_cast<CQtFormView*>(m_modal.ActiveForm()->View())) {
        m_layout->addWidget(view->Widget());
        view->Widget()->show();
        view->ApplyFocus();
    }
    Grow();
}

void CQtModalDialog::OnTitleChanged() {
    setWindowTitle(ToQString(m_modal.Title()));
}

void CQtModalDialog::OnActivePageChanged(int index) {
    if (m_sheet == nullptr || index < 0 || index >= static_cast<int>(m_tabPages.size())) {
        return;
    }
    CPropertyPage* page = m_sheet->GetPage(index);
    auto* view = dynamic_cast<CQtFormView*>(page->View());
    QWidget* holder = m_tabPages[static_cast<size_t>(index)];
    // addWidget moves the widget into the holder, so a page that was shown before is already there
    // and is not added again.
    if (view != nullptr && view->Widget()->parentWidget() != holder) {
        holder->layout()->addWidget(view->Widget());
        view->Widget()->show();
    }
    m_syncing = true;
    m_tabs->setCurrentIndex(index);
    m_syncing = false;
    if (view != nullptr) {
        view->ApplyFocus();
    }
    Grow();
}

void CQtModalDialog::OnEnded() {
    // Set before closing and never cleared, so that later calls of done and reject also reach
    // QDialog.
    m_closing = true;
    // Every result but IDOK becomes Rejected here; RunModal returns the modal's own result, so
    // other codes are not lost.
    QDialog::done(m_modal.Result() == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

void CQtModalDialog::done(int result) {
    // QDialog::accept ends here too, and has no effect until OnEnded has set m_closing.
    if (m_closing) {
        QDialog::done(result);
    }
}

void CQtModalDialog::reject() {
    if (m_closing) {
        QDialog::reject();
        return;
    }
    // The window stays open after this call unless the modal ends its run, which arrives as
    // OnEnded.
    m_modal.UserCancel();
}

// Escape and the window's close button ask before changes are discarded.
void CQtModalDialog::Dismiss() {
    const CComponentWork work;
    m_modal.UserDismiss();
}

void CQtModalDialog::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    Dismiss();
}

void CQtModalDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show places the window, so a later one leaves it where the user moved it.
    if (!m_placed) {
        m_placed = true;
        KeepOnScreen();
    }
    if (CFormWindow* form = m_modal.ActiveForm()) {
        if (auto* view = dynamic_cast<CQtFormView*>(form->View())) {
            view->ApplyFocus();
        }
    }
}

// F1 reaches the window from whichever control had it and did not use it.
void CQtModalDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        m_modal.UserHelp();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Dismiss();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The whole window, frame included, lies inside the screen it opens on (its work area).
void CQtModalDialog::KeepOnScreen() {
    QScreen* where = screen();
    if (where == nullptr) {
        return;
    }
    const QRect room = where->availableGeometry();
    // What the title bar and borders add to the client size. With 30 of frame height and a work
    // area 900 high, the client may be at most 870 high.
    const QSize frame = frameGeometry().size() - size();
    if (frameGeometry().height() > room.height() || frameGeometry().width() > room.width()) {
        resize(size().boundedTo(room.size() - frame));
    }
    const QRect outer = frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. In a work area 1920 wide starting at 0, a
    // window 800 wide may start at 1120 at most. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp requires, when the window is still larger than the
    // area.
    const int x =
        std::clamp(outer.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width()));
    const int y =
        std::clamp(outer.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
    if (x != outer.x() || y != outer.y()) {
        move(pos() + QPoint(x - outer.x(), y - outer.y()));
    }
}

// A page built later may need more room; the window never shrinks under the user.
void CQtModalDialog::Grow() {
    if (m_tabs != nullptr) {
        m_tabs->updateGeometry(); // the new page changes what the tabs need
    }
    if (layout() != nullptr) {
        // Drops the cached hints and lays out at once, so the sizes read below count the widgets
        // just added.
        layout()->invalidate();
        layout()->activate();
    }
    const QSize wanted = sizeHint().expandedTo(minimumSizeHint());
    setMinimumSize(minimumSizeHint());
    if (wanted.width() > width() || wanted.height() > height()) {
        // Each dimension grows on its own: a 400x350 window that wants 500x300 becomes 500x350.
        resize(wanted.expandedTo(size()));
    }
}

} // namespace intake::ui
