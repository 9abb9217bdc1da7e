/*
 * Feeds a combo box's entries to Qt's views, reading them from the control on request and storing
 * only a row count. The control changes first and the model is told afterwards, so m_rows keeps
 * the old count until the begin call has announced the change to the views.
 */
#include "platform/ui/qt/QtListModel.h"

#include "platform/ui/qt/QtText.h"

namespace intake::ui {

void CQtListModel::Reset() {
    beginResetModel();
    m_rows = m_list.GetCount();
    endResetModel();
}

void CQtListModel::Inserted(int index) {
    // With 3 known rows, index 3 appends and the control must already hold 4 entries.
    if (index < 0 || index > m_rows || m_list.GetCount() != m_rows + 1) {
        Reset(); // out of step: start again from the control
        return;
    }
    beginInsertRows({}, index, index);
    m_rows = m_list.GetCount();
    endInsertRows();
}

void CQtListModel::ValueChanged(int index) {
    if (index >= 0 && index < m_rows) {
        emit dataChanged(this->index(index), this->index(index), {Qt::UserRole});
    }
}

int CQtListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant CQtListModel::data(const QModelIndex& index, int role) const {
    // Until Reset runs, the control may hold fewer entries than m_rows, so both counts bound the
    // row.
    if (!index.isValid() || index.row() >= m_rows || index.row() >= m_list.GetCount()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ToQString(m_list.GetLBText(index.row()));
    case Qt::UserRole:
        return m_list.GetItemData(index.row());
    default:
        return {};
    }
}

} // namespace intake::ui
