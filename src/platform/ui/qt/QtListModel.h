#pragma once

#include "platform/ui/ComboBox.h"

#include <QAbstractListModel>
#include <QString>
#include <vector>

// The entries of a drop-down list as its QComboBox shows them: the texts (display role) and
// item values (user role) of the control, kept in step one change at a time, or all at once with
// one model reset when the control's entries were filled or emptied together.

namespace intake::ui {

class CQtListModel final : public QAbstractListModel {
public:
    explicit CQtListModel(QObject* parent) : QAbstractListModel(parent) {}

    // True when the model shows exactly these entries.
    bool Shows(const std::vector<CComboBox::Entry>& entries) const;
    void Reset(const std::vector<CComboBox::Entry>& entries);
    void Insert(int index, const CComboBox::Entry& entry);
    void Remove(int index);
    void SetValue(int index, int32_t value);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct CRow {
        QString text;
        int32_t value;
    };
    std::vector<CRow> m_rows;
};

} // namespace intake::ui
