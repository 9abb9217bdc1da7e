#pragma once

#include "intake/ui/ComboBox.h"

#include <QAbstractListModel>

// The entries of a drop-down list as its QComboBox shows them: the control's texts (display
// role) and item values (user role), read from the control itself, so that an entry added costs
// the view one inserted row and a fill of many entries one model reset. The view tells the model
// of every change of the entries, after the control made it. While the control's fill waits, the
// model shows its one shown entry and reads nothing more.

namespace intake::ui {

class CQtListModel final : public QAbstractListModel {
public:
    CQtListModel(const CComboBox& list, QObject* parent)
        : QAbstractListModel(parent), m_list(list), m_rows(ShownRows(list)) {}

    // The rows a view shows of the list: the shown entry alone while its fill waits.
    static int ShownRows(const CComboBox& list);
    // The index a view shows as current, without running a waiting fill.
    static int ShownSelection(const CComboBox& list);

    // The entries changed all at once (or were removed): one reset.
    void Reset();
    // The entry at `index` was added.
    void Inserted(int index);
    void ValueChanged(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const CComboBox& m_list;
    int m_rows; // the rows the views know of
};

} // namespace intake::ui
