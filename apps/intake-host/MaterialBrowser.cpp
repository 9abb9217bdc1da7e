#include "MaterialBrowser.h"

#include "HelpViewer.h"
#include "MaterialForm.h"
#include "intake/HostSession.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace intake::host {
namespace {

// Table column indexes; the order must match the header labels set in the constructor, and
// ColumnCount sizes the table.
enum Column { NameColumn, TypeColumn, CasColumn, IdColumn, ColumnCount };

// The rows of the values panel.
enum Value {
    // These index m_values, so their order must match the label array in the constructor, which
    // fills that vector one row at a time.
    IdValue,
    NameValue,
    TypeValue,
    CasValue,
    ClassValue,
    DescriptionValue,
    SourceValue,
    FormulaValue,
    WeightValue,
    TemperatureValue,
    PressureValue,
    CostValue,
    ValueCount
};

QString Q(const std::wstring& text) {
    return QString::fromStdWString(text);
}

// "25 C = 298.15 K": the stored value and the same in internal units.
QString Converted(double stored, const std::wstring& unit, double internal,
                  const wchar_t* internalUnit) {
    // Without this test an unset value would appear as a lone " = ", since FormatValue answers
    // empty text for it.
    if (stored == NullDouble) {
        return {};
    }
    return Q(FormatValue(stored, unit) + L" = " + FormatValue(internal, internalUnit));
}

} // namespace

CMaterialBrowser::CMaterialBrowser(const std::wstring& type, int32_t selected, QWidget* parent)
    : QDialog(parent), m_type(type), m_search(new QLineEdit(this)), m_filter(new QComboBox(this)),
      m_table(new QTableWidget(0, ColumnCount, this)), m_details(new QFormLayout),
      m_edit(new QPushButton(tr("&Edit..."), this)) {
    setObjectName(QStringLiteral("materialBrowser"));
    setWindowTitle(tr("Materials"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    m_search->setObjectName(QStringLiteral("materialSearch"));
    m_search->setPlaceholderText(tr("Search by name, alias, CAS code or description"));
    m_search->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(tr("&Search:"), this);
    searchLabel->setBuddy(m_search);
    top->addWidget(searchLabel);
    top->addWidget(m_search, 1);
    m_filter->setObjectName(QStringLiteral("materialFilter"));
    m_filter->addItem(tr("Pure components"), QStringLiteral("PureComp"));
    m_filter->addItem(tr("Cells"), QStringLiteral("Cell"));
    m_filter->addItem(tr("Mixtures"), QStringLiteral("Mixture"));
    m_filter->addItem(tr("All materials"), QString());
    m_filter->setCurrentIndex(std::max(0, m_filter->findData(Q(type))));
    auto* filterLabel = new QLabel(tr("S&how:"), this);
    filterLabel->setBuddy(m_filter);
    top->addWidget(filterLabel);
    top->addWidget(m_filter);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    m_table->setObjectName(QStringLiteral("materialTable"));
    m_table->setHorizontalHeaderLabels({tr("Name"), tr("Type"), tr("CAS code"), tr("ID")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    middle->addWidget(m_table, 3);

    auto* values = new QGroupBox(tr("Values"), this);
    values->setLayout(m_details);
    const QString labels[ValueCount] = {tr("ID:"),
                                        tr("Name:"),
                                        tr("Type:"),
                                        tr("CAS code:"),
                                        tr("Class:"),
                                        tr("Description:"),
                                        tr("Data source:"),
                                        tr("Formula:"),
                                        tr("Molecular weight:"),
                                        tr("Available temperature:"),
                                        tr("Available pressure:"),
                                        tr("Cost:")};
    for (const QString& label : labels) {
        auto* value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        m_details->addRow(label, value);
        m_values.push_back(value);
    }
    m_values[WeightValue]->setObjectName(QStringLiteral("valueMolecularWeight"));
    m_values[TemperatureValue]->setObjectName(QStringLiteral("valueTemperature"));
    m_values[PressureValue]->setObjectName(QStringLiteral("valuePressure"));
    auto* note = new QLabel(tr("Temperature and pressure are also shown in the internal units "
                               "the component computes with."),
                            this);
    note->setWordWrap(true);
    m_details->addRow(note);
    middle->addWidget(values, 2);
    layout->addLayout(middle, 1);

    auto* buttons = new QDialogButtonBox(this);
    auto* add = buttons->addButton(tr("&Add..."), QDialogButtonBox::ActionRole);
    add->setObjectName(QStringLiteral("materialAdd"));
    m_edit->setObjectName(QStringLiteral("materialEdit"));
    buttons->addButton(m_edit, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("materialClose"));
    close->setText(tr("C&lose"));
    CHelpViewer::AddF1(this, QStringLiteral("material-browser.html"));
    connect(add, &QPushButton::clicked, this, &CMaterialBrowser::AddMaterial);
    connect(m_edit, &QPushButton::clicked, this, &CMaterialBrowser::EditMaterial);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_search, &QLineEdit::textChanged, this, [this] { Fill(SelectedMaterial()); });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { Fill(SelectedMaterial()); });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &CMaterialBrowser::ShowDetails);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &CMaterialBrowser::EditMaterial);

    resize(900, 520);
    Reload(selected);
}

// Replaces m_materials, which makes pointers obtained earlier from ViewOf invalid.
void CMaterialBrowser::Reload(int32_t select) {
    m_materials = LoadMaterials();
    Fill(select);
}

// Rebuilds the table from m_materials without reading the database. It selects the given material
// if it is listed, else the first row; with no rows the details are cleared.
void CMaterialBrowser::Fill(int32_t select) {
    const std::wstring type = m_filter->currentData().toString().toStdWString();
    const std::wstring search = m_search->text().trimmed().toStdWString();
    // Keeps itemSelectionChanged from calling ShowDetails while the rows are half built; the call
    // at the end does it once instead.
    const QSignalBlocker blocker(m_table);
    // With sorting on, setting the item of the sorted column could move the new row at once, and
    // the following setItem calls would then write to another row.
    m_table->setSortingEnabled(false);
    m_table->setRowCount(0);
    for (const CMaterialView& view : m_materials) {
        const CMaterialSetSubClass& m = view.Stored;
        if (!MatchesMaterial(m, type, search)) {
            continue;
        }
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto* name = new QTableWidgetItem(Q(m.MaterialName));
        // The identifier travels with the name item, so a row can be traced to its material after
        // any sorting.
        name->setData(Qt::UserRole, m.MaterialID);
        m_table->setItem(row, NameColumn, name);
        m_table->setItem(row, TypeColumn, new QTableWidgetItem(Q(m.MaterialType)));
        m_table->setItem(row, CasColumn, new QTableWidgetItem(Q(m.CASCode)));
        // Stored as a number rather than text so that the column sorts by value: 9 comes before
        // 10, whereas as text "10" would come first.
        auto* id = new QTableWidgetItem;
        id->setData(Qt::DisplayRole, m.MaterialID);
        m_table->setItem(row, IdColumn, id);
    }
    m_table->setSortingEnabled(true);
    // A refill goes back to name order, whichever column the user had sorted by. Selecting comes
    // afterwards, when the rows have their final places.
    m_table->sortByColumn(NameColumn, Qt::AscendingOrder);
    SelectMaterial(select);
    if (m_table->currentRow() < 0 && m_table->rowCount() > 0) {
        m_table->selectRow(0);
    }
    ShowDetails();
}

// A row can remain current after it has been deselected, so the item must also be selected;
// otherwise the answer is -1.
int32_t CMaterialBrowser::SelectedMaterial() const {
    const int row = m_table->currentRow();
    const QTableWidgetItem* item = row < 0 ? nullptr : m_table->item(row, NameColumn);
    return item == nullptr || !item->isSelected() ? -1 : item->data(Qt::UserRole).toInt();
}

// Leaves the selection as it was when no listed row has this identifier, which is how Fill knows
// to fall back to the first row.
void CMaterialBrowser::SelectMaterial(int32_t materialID) {
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, NameColumn)->data(Qt::UserRole).toInt() == materialID) {
            m_table->selectRow(row);
            m_table->scrollToItem(m_table->item(row, NameColumn));
            return;
        }
    }
}

// Searches the whole loaded list, including materials the filter hides. The pointer refers into
// m_materials and is good until the next Reload.
const CMaterialView* CMaterialBrowser::ViewOf(int32_t materialID) const {
    for (const CMaterialView& view : m_materials) {
        if (view.Stored.MaterialID == materialID) {
            return &view;
        }
    }
    return nullptr;
}

// Runs on a selection change and at the end of Fill. Without a selected material it empties the
// values and disables the Edit button.
void CMaterialBrowser::ShowDetails() {
    const CMaterialView* view = ViewOf(SelectedMaterial());
    m_edit->setEnabled(view != nullptr);
    if (view == nullptr) {
        for (QLabel* value : m_values) {
            value->clear();
        }
        return;
    }
    const CMaterialSetSubClass& m = view->Stored;
    const CMaterialSetSubClass& internal = view->Internal;
    m_values[IdValue]->setText(QString::number(m.MaterialID));
    m_values[NameValue]->setText(Q(m.MaterialName));
    m_values[TypeValue]->setText(Q(m.MaterialType));
    m_values[CasValue]->setText(Q(m.CASCode));
    m_values[ClassValue]->setText(Q(m.Class));
    m_values[DescriptionValue]->setText(Q(m.Description));
    m_values[SourceValue]->setText(Q(m.DataSource));
    m_values[FormulaValue]->setText(Q(m.Prop30Text));
    m_values[WeightValue]->setText(Q(FormatValue(m.Prop466Value, L"kg/kmol")));
    m_values[TemperatureValue]->setText(Converted(m.AvailableTemperature, m.AvailableTemperatureUOM,
                                                  internal.AvailableTemperature, L"K"));
    m_values[PressureValue]->setText(
        Converted(m.AvailablePressure, m.AvailablePressureUOM, internal.AvailablePressure, L"Pa"));
    m_values[CostValue]->setText(Q(FormatValue(m.Cost, m.CostUOM)));
}

// MaterialID keeps its default of -1, which marks the material as new for the form, for RunForm
// and for SaveMaterial. The type is the one the browser was opened with, not the one the filter
// shows.
void CMaterialBrowser::AddMaterial() {
    CMaterialEdit material;
    material.Type = m_type;
    RunForm(material);
}

// Also reached by a double click on a cell. The form receives the stored values, in the user's
// units, not the converted ones.
void CMaterialBrowser::EditMaterial() {
    if (const CMaterialView* view = ViewOf(SelectedMaterial())) {
        RunForm(CMaterialEdit::Of(view->Stored));
    }
}

void CMaterialBrowser::RunForm(const CMaterialEdit& material) {
    std::vector<std::wstring> others;
    for (const CMaterialView& view : m_materials) {
        // The material's own name is left out, or the form would refuse an edit that keeps the
        // name.
        if (view.Stored.MaterialID != material.MaterialID) {
            others.push_back(view.Stored.MaterialName);
        }
    }
    CMaterialForm form(material, std::move(others), this);
    if (form.exec() != QDialog::Accepted) {
        return;
    }
    HostApp* host = HostApp::Get();
    // Without a host there is no database path, so this takes the same -1 route as a failed save.
    const int32_t id = host == nullptr ? -1 : SaveMaterial(form.Material(), host->MaterialsDBFile);
    if (id < 0) {
        QMessageBox::warning(this, windowTitle(), tr("The material was not saved."));
        return;
    }
    // The new material is shown in the list of its own type.
    const int filter = m_filter->findData(Q(form.Material().Type));
    // An edit leaves the filter alone, and so does a type the filter does not list. The signal is
    // blocked because a Fill here would still use the list from before the save.
    if (material.MaterialID < 0 && filter >= 0) {
        const QSignalBlocker blocker(m_filter);
        m_filter->setCurrentIndex(filter);
    }
    {
        // An old search text could hide the material just saved; the signal is blocked for the
        // same reason as above.
        const QSignalBlocker blocker(m_search);
        m_search->clear();
    }
    Reload(id);
}

} // namespace intake::host
