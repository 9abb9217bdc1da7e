#pragma once

#include "MaterialCatalog.h"
#include "QuantityCheck.h"

#include <QDialog>
#include <vector>

class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QFormLayout;
class QLineEdit;

namespace intake::host {

// Adds or edits one material: its names and codes, formula, molecular weight, available
// temperature and pressure, and cost, each number with the unit it is entered in. A unit is
// chosen among the table's units of its quantity (typing filters them); values out of their
// range are refused with the field, the value and the range.
class CMaterialForm : public QDialog {
    Q_OBJECT
public:
    // `others`: the names in use by the other materials, which the new name must not repeat.
    CMaterialForm(const CMaterialEdit& material, std::vector<std::wstring> others, QWidget* parent);

    const CMaterialEdit& Material() const { return m_material; }

    void accept() override;
    void done(int result) override;

protected:
    // Escape and the window's close button ask before the user's changes are discarded.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* AddLine(const QString& label, const QString& name, const std::wstring& text);
    // A number box and its unit chooser in one row.
    void AddQuantity(const QString& label, const QString& name, double value,
                     const std::wstring& unit, Quantity quantity, QLineEdit*& number,
                     QComboBox*& unitBox);
    // Reads the form; on a wrong entry says why, puts the focus there and answers false.
    bool Read(CMaterialEdit& material);
    // Whether to go: no changes, or the user lets them go.
    bool MayDiscard();

    CMaterialEdit m_material;
    std::vector<std::wstring> m_others;
    bool m_changed = false; // the user typed or chose something
    bool m_leaving = false; // OK, Cancel or an answered question end the form
    QFormLayout* m_form;
    QLineEdit* m_name;
    QLineEdit* m_cas;
    QLineEdit* m_class;
    QLineEdit* m_description;
    QLineEdit* m_formula;
    QLineEdit* m_weight;
    QLineEdit* m_temperature;
    QComboBox* m_temperatureUnit;
    QLineEdit* m_pressure;
    QComboBox* m_pressureUnit;
    QLineEdit* m_cost;
    QComboBox* m_costUnit;
};

} // namespace intake::host
