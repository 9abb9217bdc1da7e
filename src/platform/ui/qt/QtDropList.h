#pragma once

#include <QComboBox>

namespace intake::ui {

class CComboBox;

// The QComboBox of a drop-down list: a list whose fill waits is filled before its entries open
// (popup, mouse wheel), so that the user sees them all; keys reach the control first anyway.
class CQtDropList final : public QComboBox {
public:
    CQtDropList(CComboBox& list, QWidget* parent);

    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void FillNow();

    CComboBox& m_list;
};

} // namespace intake::ui
