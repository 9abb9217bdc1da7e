#include "platform/ui/qt/QtListModel.h"

#include "platform/ui/qt/QtText.h"

namespace intake::ui {

int CQtListModel::ShownRows(const CComboBox& list) {
    if (list.FillDeferred()) {
        return list.DeferredSelection() ? 1 : 0;
    }
    return list.GetCount();
}

int CQtListModel::ShownSelection(const CComboBox& list) {
    if (list.FillDeferred()) {
        return list.DeferredSelection() ? 0 : -1;
    }
    return list.GetCurSel();
}

void CQtListModel::Reset() {
    beginResetModel();
    m_rows = ShownRows(m_list);
    endResetModel();
}

void CQtListModel::Inserted(int index) {
    if (index < 0 || index > m_rows || ShownRows(m_list) != m_rows + 1) {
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
    if (!index.isValid() || index.row() >= m_rows || index.row() >= ShownRows(m_list)) {
        return {};
    }
    if (m_list.FillDeferred()) {
        const CComboBox::Entry& shown = *m_list.DeferredSelection();
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            return ToQString(shown.text);
        }
        return role == Qt::UserRole ? QVariant(shown.value) : QVariant();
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
