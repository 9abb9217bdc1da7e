#include "SettingsDialog.h"

#include "HelpViewer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

namespace intake::host {

CSettingsDialog::CSettingsDialog(const CHostSettings& settings, const QString& filePath,
                                 QWidget* parent)
    : QDialog(parent), m_original(settings), m_editor(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_noPassword(new QCheckBox(tr("&No password"), this)),
      m_pressure(new QDoubleSpinBox(this)) {
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_editor->setObjectName(QStringLiteral("commentEditor"));
    m_editor->setText(QString::fromStdWString(settings.CommentEditor));
    m_editor->setPlaceholderText(tr("abiword; a program and its arguments"));
    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setObjectName(QStringLiteral("browseEditor"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString program = QFileDialog::getOpenFileName(this, tr("Comment Editor"));
        if (!program.isEmpty()) {
            ChooseProgram(program);
        }
    });
    auto* editorRow = new QHBoxLayout;
    editorRow->addWidget(m_editor, 1);
    editorRow->addWidget(browse);
    form->addRow(tr("Comment &editor:"), editorRow);
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(editorRow))) {
        label->setBuddy(m_editor);
    }

    m_password->setObjectName(QStringLiteral("databasePassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(settings.DatabasePassword.empty()
                                       ? tr("none; type one to protect new databases")
                                       : tr("set; type a new one to replace it"));
    m_noPassword->setChecked(settings.DatabasePassword.empty());
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.isEmpty()) {
            m_noPassword->setChecked(false);
        }
    });
    connect(m_noPassword, &QCheckBox::toggled, this, [this](bool none) {
        if (none) {
            m_password->clear();
        }
    });
    // A value from the environment holds over the file: shown as such, not edited here.
    if (settings.CommentEditorFromEnvironment) {
        m_editor->setEnabled(false);
        browse->setEnabled(false);
        m_editor->setToolTip(tr("Set by INTAKE_COMMENT_EDITOR, which takes precedence."));
    }
    if (settings.DatabasePasswordFromEnvironment) {
        m_password->setEnabled(false);
        m_noPassword->setEnabled(false);
        m_password->setPlaceholderText(tr("set by INTAKE_DATABASE_PASSWORD"));
    }
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_noPassword);
    form->addRow(tr("Database &password:"), passwordRow);
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(passwordRow))) {
        label->setBuddy(m_password);
    }

    m_pressure->setObjectName(QStringLiteral("atmosphericPressure"));
    m_pressure->setRange(1.0, 1.0e7);
    m_pressure->setDecimals(1);
    m_pressure->setSuffix(tr(" Pa"));
    m_pressure->setValue(settings.AtmosphericPressure);
    form->addRow(tr("&Atmospheric pressure:"), m_pressure);

    auto* note =
        new QLabel(tr("Stored in %1, readable by you only. A new database password applies to the "
                      "databases opened from then on.")
                       .arg(filePath.toHtmlEscaped()),
                   this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    CHelpViewer::AddF1(this, QStringLiteral("settings.html"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());
}

void CSettingsDialog::ChooseProgram(const QString& program) {
    const std::wstring word = ProgramWord(program.toStdWString());
    if (word.empty()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("Comment editor: \"%1\" holds a double quote, which the setting "
                                "cannot hold. Choose a program whose path has none.")
                                 .arg(program));
        return;
    }
    m_editor->setText(QString::fromStdWString(word));
}

CHostSettings CSettingsDialog::Settings() const {
    CHostSettings settings = m_original;
    if (!settings.CommentEditorFromEnvironment) {
        settings.CommentEditor = m_editor->text().trimmed().toStdWString();
    }
    if (!settings.DatabasePasswordFromEnvironment) {
        if (m_noPassword->isChecked()) {
            settings.DatabasePassword = intake::CSecretText();
        } else if (!m_password->text().isEmpty()) {
            settings.DatabasePassword = m_password->text().toStdWString();
        }
    }
    settings.AtmosphericPressure = m_pressure->value();
    return settings;
}

} // namespace intake::host
