#include "platform/ui/qt/QtListModel.h"

#include "platform/ui/qt/QtText.h"

namespace intake::ui {

bool CQtListModel::Shows(const std::vector<CComboBox::Entry>& entries) const {
    if (entries.size() != m_rows.size()) {
        return false;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value != m_rows[i].value || FromQString(m_rows[i].text) != entries[i].text) {
            return false;
        }
    }
    return true;
}

void CQtListModel::Reset(const std::vector<CComboBox::Entry>& entries) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(entries.size());
    for (const CComboBox::Entry& entry : entries) {
        m_rows.push_back({ToQString(entry.text), entry.value});
    }
    endResetModel();
}

void CQtListModel::Insert(int index, const CComboBox::Entry& entry) {
    if (index < 0 || index > rowCount()) {
        return;
    }
    beginInsertRows({}, index, index);
    m_rows.insert(m_rows.begin() + index, CRow{ToQString(entry.text), entry.value});
    endInsertRows();
}

void CQtListModel::Remove(int index) {
    if (index < 0 || index >= rowCount()) {
        return;
    }
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
}

void CQtListModel::SetValue(int index, int32_t value) {
    if (index < 0 || index >= rowCount()) {
        return;
    }
    m_rows[static_cast<size_t>(index)].value = value;
    emit dataChanged(this->index(index), this->index(index), {Qt::UserRole});
}

int CQtListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CQtListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const CRow& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.text;
    case Qt::UserRole:
        return row.value;
    default:
        return {};
    }
}

} // namespace intake::ui
