#include "platform/ui/qt/QtDropList.h"

#include "intake/ui/Backend.h"
#include "intake/ui/ComboBox.h"

namespace intake::ui {

CQtDropList::CQtDropList(CComboBox& list, QWidget* parent) : QComboBox(parent), m_list(list) {}

void CQtDropList::FillNow() {
    if (m_list.FillDeferred()) {
        const CComponentWork work; // the fill reads the database, maybe shows its failure
        m_list.Fill();
    }
}

void CQtDropList::showPopup() {
    FillNow();
    QComboBox::showPopup();
}

void CQtDropList::wheelEvent(QWheelEvent* event) {
    FillNow();
    QComboBox::wheelEvent(event);
}

} // namespace intake::ui
