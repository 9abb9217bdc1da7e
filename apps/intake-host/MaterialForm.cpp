#include "MaterialForm.h"

#include "HelpViewer.h"
#include "intake/Units.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

namespace intake::host {
namespace {

QString ShownNumber(double value) {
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
    m_form->addRow(tr("Type:"), new QLabel(kind, this));
    m_name = AddLine(tr("&Name:"), QStringLiteral("materialName"), material.Name);
    m_cas = AddLine(tr("C&AS code:"), QStringLiteral("casCode"), material.CASCode);
    m_class = AddLine(tr("C&lass:"), QStringLiteral("materialClass"), material.Class);
    m_description =
        AddLine(tr("&Description:"), QStringLiteral("description"), material.Description);
    m_formula = AddLine(tr("&Formula:"), QStringLiteral("formula"), material.Formula);
    m_weight = AddLine(tr("&Molecular weight (kg/kmol):"), QStringLiteral("molecularWeight"), {});
    m_weight->setText(ShownNumber(material.MolecularWeight));

    AddQuantity(tr("Available &temperature:"), QStringLiteral("temperature"),
                material.AvailableTemperature,
                material.AvailableTemperatureUOM.empty() ? L"C" : material.AvailableTemperatureUOM,
                Quantity::Temperature, m_temperature, m_temperatureUnit);
    AddQuantity(tr("Available &pressure:"), QStringLiteral("pressure"), material.AvailablePressure,
                material.AvailablePressureUOM.empty() ? L"atm" : material.AvailablePressureUOM,
                Quantity::Pressure, m_pressure, m_pressureUnit);
    AddQuantity(tr("Co&st:"), QStringLiteral("cost"), material.Cost,
                material.CostUOM.empty() ? L"USD/kg" : material.CostUOM, Quantity::Cost, m_cost,
                m_costUnit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("materialOk"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    CHelpViewer::AddF1(this, QStringLiteral("material-form.html"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
}

QLineEdit* CMaterialForm::AddLine(const QString& label, const QString& name,
                                  const std::wstring& text) {
    auto* line = new QLineEdit(QString::fromStdWString(text), this);
    line->setObjectName(name);
    connect(line, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    m_form->addRow(label, line);
    return line;
}

void CMaterialForm::AddQuantity(const QString& label, const QString& name, double value,
                                const std::wstring& unit, Quantity quantity, QLineEdit*& number,
                                QComboBox*& unitBox) {
    number = new QLineEdit(ShownNumber(value), this);
    number->setObjectName(name);
    connect(number, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    unitBox = new QComboBox(this);
    unitBox->setObjectName(name + QStringLiteral("Unit"));
    unitBox->setEditable(true);
    unitBox->setInsertPolicy(QComboBox::NoInsert);
    for (const std::wstring& choice : UnitsOf(quantity)) {
        unitBox->addItem(QString::fromStdWString(choice));
    }
    // Typing filters the units: every one that holds what was typed, anywhere in its name.
    unitBox->completer()->setFilterMode(Qt::MatchContains);
    unitBox->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    unitBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
    unitBox->setCurrentText(QString::fromStdWString(unit));
    connect(unitBox->lineEdit(), &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(unitBox, &QComboBox::activated, this, [this] { m_changed = true; });
    unitBox->setMinimumWidth(120);
    auto* row = new QHBoxLayout;
    row->addWidget(number, 1);
    row->addWidget(unitBox);
    m_form->addRow(label, row);
    if (auto* buddy = qobject_cast<QLabel*>(m_form->labelForField(row))) {
        buddy->setBuddy(number);
    }
}

bool CMaterialForm::Read(CMaterialEdit& material) {
    auto refuse = [this](QWidget* box, const QString& text) {
        std::printf("intake-host: refused: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        QMessageBox::warning(this, windowTitle(), text);
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->selectAll();
        } else if (auto* list = qobject_cast<QComboBox*>(box); list && list->lineEdit()) {
            list->lineEdit()->selectAll();
        }
        return false;
    };
    material.Name = m_name->text().trimmed().toStdWString();
    if (material.Name.empty()) {
        return refuse(m_name, tr("Please enter the material's name."));
    }
    const QString name = QString::fromStdWString(material.Name);
    for (const std::wstring& other : m_others) {
        // Names are compared without the blanks at either end.
        if (QString::fromStdWString(other).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return refuse(
                m_name,
                tr("A material named \"%1\" exists already.").arg(QString::fromStdWString(other)));
        }
    }
    material.CASCode = m_cas->text().trimmed().toStdWString();
    material.Class = m_class->text().trimmed().toStdWString();
    material.Description = m_description->text().trimmed().toStdWString();
    material.Formula = m_formula->text().trimmed().toStdWString();

    // A number in the user's locale, or not set when the box is empty.
    auto parse = [](QLineEdit* box, double& value) {
        const QString text = box->text().trimmed();
        if (text.isEmpty()) {
            value = NullDouble;
            return true;
        }
        bool ok = false;
        value = QLocale().toDouble(text, &ok);
        return ok && std::isfinite(value);
    };
    {
        const QString text = m_weight->text().trimmed();
        const bool isNumber = parse(m_weight, material.MolecularWeight);
        if (!text.isEmpty()) {
            const std::wstring refusal =
                MolecularWeightRefusal(text.toStdWString(), isNumber, material.MolecularWeight);
            if (!refusal.empty()) {
                return refuse(m_weight, QString::fromStdWString(refusal));
            }
        }
    }
    // The unit first (its range depends on it), then the number in it.
    auto quantity = [&](const CQuantityField& field, QLineEdit* box, QComboBox* unitBox,
                        double& value, std::wstring& unit) {
        const std::wstring typedUnit = unitBox->currentText().trimmed().toStdWString();
        const bool isNumber = parse(box, value);
        const std::wstring tableUnit = TableUnit(field.Kind, typedUnit);
        if (value == NullDouble && isNumber) {
            unit = tableUnit.empty() ? typedUnit : tableUnit;
            return true;
        }
        if (tableUnit.empty()) {
            return refuse(unitBox, QString::fromStdWString(NotAUnitText(field, typedUnit)));
        }
        unit = tableUnit;
        if (!isNumber) {
            return refuse(box, QString::fromStdWString(NotANumberText(
                                   field, box->text().trimmed().toStdWString(), unit)));
        }
        if (value <= LowerBound(field.Kind, unit)) {
            return refuse(box, QString::fromStdWString(OutOfRangeText(field, value, unit)));
        }
        return true;
    };
    return quantity({L"Available temperature", Quantity::Temperature}, m_temperature,
                    m_temperatureUnit, material.AvailableTemperature,
                    material.AvailableTemperatureUOM) &&
           quantity({L"Available pressure", Quantity::Pressure}, m_pressure, m_pressureUnit,
                    material.AvailablePressure, material.AvailablePressureUOM) &&
           quantity({L"Cost", Quantity::Cost}, m_cost, m_costUnit, material.Cost, material.CostUOM);
}

bool CMaterialForm::MayDiscard() {
    return !m_changed ||
           QMessageBox::question(this, windowTitle(),
                                 tr("Discard the changes made in \"%1\"?").arg(windowTitle())) ==
               QMessageBox::Yes;
}

void CMaterialForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (MayDiscard()) {
            reject();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMaterialForm::closeEvent(QCloseEvent* event) {
    if (m_leaving || MayDiscard()) {
        m_leaving = true;
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

void CMaterialForm::done(int result) {
    m_leaving = true;
    QDialog::done(result);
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
