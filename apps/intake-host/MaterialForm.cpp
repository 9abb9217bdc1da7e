/*
 * Builds the entry form for one material and checks what was typed before the dialog may close.
 * The constructor fills the boxes from the given material, and accept reads them back through Read
 * into a copy that replaces m_material when everything is valid. Numbers are written and read in
 * the user's locale, and an empty number box stands for NullDouble in both directions.
 */
#include "MaterialForm.h"

#include "intake/Units.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace intake::host {
namespace {

// Ten significant digits in the user's locale, the form Read parses again: 18.01528 appears as
// 18,01528 where the comma is the decimal sign.
QString NumberText(double value) {
    return value == NullDouble ? QString() : QLocale().toString(value, 'g', 10);
}

// A type without a label here, such as "Mixture", is shown as it is stored.
QString TypeName(const std::wstring& type) {
    if (type == L"PureComp") {
        return QObject::tr("Pure component");
    }
    if (type == L"Cell") {
        return QObject::tr("Cell");
    }
    return QString::fromStdWString(type);
}

} // namespace

CMaterialForm::CMaterialForm(const CMaterialEdit& material, std::vector<std::wstring> others,
                             QWidget* parent)
    : QDialog(parent), m_material(material), m_others(std::move(others)), m_form(new QFormLayout) {
    const bool adding = material.MaterialID < 0;
    const QString kind = TypeName(material.Type);
    setWindowTitle(adding ? tr("Add a Material (%1)").arg(kind) : tr("Edit a Material"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    // The type is a plain label, so the user cannot change it and Read has nothing to fetch for
    // it.
    m_form->addRow(tr("Type:"), new QLabel(kind, this));
    m_name = AddLine(tr("Name:"), QStringLiteral("materialName"), material.Name);
    m_cas = AddLine(tr("CAS code:"), QStringLiteral("casCode"), material.CASCode);
    m_class = AddLine(tr("Class:"), QStringLiteral("materialClass"), material.Class);
    m_description =
        AddLine(tr("Description:"), QStringLiteral("description"), material.Description);
    m_formula = AddLine(tr("Formula:"), QStringLiteral("formula"), material.Formula);
    m_weight = AddLine(tr("Molecular weight (kg/kmol):"), QStringLiteral("molecularWeight"), {});
    m_weight->setText(NumberText(material.MolecularWeight));

    // Puts a number box and its unit box on one row and hands both back through the reference
    // parameters. The unit box is named after the number box: "temperature" gives
    // "temperatureUnit".
    auto pair = [this](const QString& label, const QString& name, double value,
                       const std::wstring& unit, const wchar_t* fallbackUnit, QLineEdit*& number,
                       QLineEdit*& unitBox) {
        number = new QLineEdit(NumberText(value), this);
        number->setObjectName(name);
        // The fallback appears only when the material has no unit yet. As ordinary text in the
        // box, it is read back and stored like a typed unit.
        unitBox = new QLineEdit(QString::fromStdWString(unit.empty() ? fallbackUnit : unit), this);
        unitBox->setObjectName(name + QStringLiteral("Unit"));
        unitBox->setMaximumWidth(110);
        auto* row = new QHBoxLayout;
        row->addWidget(number, 1);
        row->addWidget(unitBox);
        m_form->addRow(label, row);
    };
    pair(tr("Available temperature:"), QStringLiteral("temperature"), material.AvailableTemperature,
         material.AvailableTemperatureUOM, L"C", m_temperature, m_temperatureUnit);
    pair(tr("Available pressure:"), QStringLiteral("pressure"), material.AvailablePressure,
         material.AvailablePressureUOM, L"atm", m_pressure, m_pressureUnit);
    pair(tr("Cost:"), QStringLiteral("cost"), material.Cost, material.CostUOM, L"USD/kg", m_cost,
         m_costUnit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("materialOk"));
    // QDialog::accept is virtual, so this connection reaches the override below and its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
}

// Rows appear in the order of the calls, so the calls in the constructor set the layout.
QLineEdit* CMaterialForm::AddLine(const QString& label, const QString& name,
                                  const std::wstring& text) {
    auto* line = new QLineEdit(QString::fromStdWString(text), this);
    line->setObjectName(name);
    m_form->addRow(label, line);
    return line;
}

// Stops at the first wrong entry, when the material may already be partly filled; the caller must
// discard it on false. MaterialID and Type are not touched.
bool CMaterialForm::Read(CMaterialEdit& material) {
    // Answers false so that a check can report the problem and fail in a single expression.
    auto refuse = [this](QLineEdit* box, const QString& text) {
        QMessageBox::warning(this, windowTitle(), text);
        box->setFocus();
        box->selectAll();
        return false;
    };
    material.Name = m_name->text().trimmed().toStdWString();
    if (material.Name.empty()) {
        return refuse(m_name, tr("Please enter the material's name."));
    }
    const QString name = QString::fromStdWString(material.Name);
    for (const std::wstring& other : m_others) {
        // Case is ignored, so "water" is refused when "Water" exists. The name was trimmed first,
        // so added spaces do not get round the check.
        if (QString::fromStdWString(other).compare(name, Qt::CaseInsensitive) == 0) {
            return refuse(m_name, tr("A material named %1 exists already.").arg(name));
        }
    }
    material.CASCode = m_cas->text().trimmed().toStdWString();
    material.Class = m_class->text().trimmed().toStdWString();
    material.Description = m_description->text().trimmed().toStdWString();
    material.Formula = m_formula->text().trimmed().toStdWString();

    // A number in the user's locale, or not set when the box is empty.
    auto number = [&](QLineEdit* box, double& value) {
        const QString text = box->text().trimmed();
        if (text.isEmpty()) {
            value = NullDouble;
            return true;
        }
        bool ok = false;
        value = QLocale().toDouble(text, &ok);
        return ok || refuse(box, tr("%1 is not a number.").arg(text));
    };
    // An unknown unit matters only when there is a number to go with it; the text is stored either
    // way. The number must therefore have been read before its unit is checked.
    auto unit = [&](QLineEdit* box, double value, std::wstring& out) {
        out = box->text().trimmed().toStdWString();
        if (value != NullDouble && FindUnit(out) < 0) {
            return refuse(box, tr("%1 is not a known unit.").arg(box->text()));
        }
        return true;
    };
    // The && chain stops at the first failure, so the user sees one message at a time, and it
    // reads each number ahead of its unit.
    return number(m_weight, material.MolecularWeight) &&
           number(m_temperature, material.AvailableTemperature) &&
           unit(m_temperatureUnit, material.AvailableTemperature,
                material.AvailableTemperatureUOM) &&
           number(m_pressure, material.AvailablePressure) &&
           unit(m_pressureUnit, material.AvailablePressure, material.AvailablePressureUOM) &&
           number(m_cost, material.Cost) && unit(m_costUnit, material.Cost, material.CostUOM);
}

// Works on a copy, so Material() keeps the earlier values after a refused entry. The base accept
// is then not called, and the dialog stays open for correction. Starting from m_material also
// carries the identifier and type through.
void CMaterialForm::accept() {
    CMaterialEdit material = m_material;
    if (Read(material)) {
        m_material = material;
        QDialog::accept();
    }
}

} // namespace intake::host
