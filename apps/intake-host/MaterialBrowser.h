#pragma once

#include "MaterialCatalog.h"

#include <QDialog>
#include <cstdint>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace intake::host {

// The host's material browser, shown when a form asks the host about a material (the "..."
// buttons beside the material lists): the materials of one type with a search, the values of
// the chosen one, and adding or editing a material. What is saved goes to the materials
// database through the material service, so the form's list shows it when it is refilled.
class CMaterialBrowser : public QDialog {
    Q_OBJECT
public:
    // `type`: "PureComp" or "Cell", the type listed first and the type of a new material;
    // `selected`: the material to show first, -1 for none.
    CMaterialBrowser(const std::wstring& type, int32_t selected, QWidget* parent);

    // The material under the cursor, or -1.
    int32_t SelectedMaterial() const;
    void SelectMaterial(int32_t materialID);
    // Opens the form for a new material of the browser's type, or for the selected material.
    void AddMaterial();
    void EditMaterial();

private:
    void Reload(int32_t select);
    void Fill(int32_t select);
    void ShowDetails();
    const CMaterialView* ViewOf(int32_t materialID) const;
    void RunForm(const CMaterialEdit& material);

    std::wstring m_type;
    std::vector<CMaterialView> m_materials;
    QLineEdit* m_search;
    QComboBox* m_filter;
    QTableWidget* m_table;
    QFormLayout* m_details;
    std::vector<QLabel*> m_values;
    QPushButton* m_edit;
};

} // namespace intake::host
