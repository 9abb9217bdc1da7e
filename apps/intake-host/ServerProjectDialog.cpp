#include "ServerProjectDialog.h"

#include "intake/Database.h"
#include "intake/DbError.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace intake::host {

CServerProjectDialog::CServerProjectDialog(const QStringList& recent, QWidget* parent)
    : QDialog(parent), m_address(new QComboBox(this)), m_refusal(new QLabel(this)) {
    setWindowTitle(tr("Open Server Project"));
    auto* layout = new QVBoxLayout(this);
    // As tall as its texts need, the refusal included when it shows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_address->setObjectName(QStringLiteral("serverAddress"));
    m_address->setEditable(true);
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setMinimumContentsLength(48);
    m_address->addItems(recent);
    m_address->setCurrentIndex(recent.isEmpty() ? -1 : 0);
    m_address->lineEdit()->setPlaceholderText(QStringLiteral("postgresql://user@host/database"));
    form->addRow(tr("Server &address:"), m_address);

    auto* hint = new QLabel(tr("The project's database on a PostgreSQL server, as a URI:\n"
                               "postgresql://[user@]host[:port]/database[?sslmode=...]\n"
                               "The password is not part of it: the server's client reads it from\n"
                               "PGPASSWORD, ~/.pgpass or a service file."),
                            this);
    layout->addWidget(hint);

    m_refusal->setObjectName(QStringLiteral("serverAddressRefusal"));
    m_refusal->setWordWrap(true);
    m_refusal->setMaximumWidth(hint->sizeHint().width());
    m_refusal->setStyleSheet(QStringLiteral("color: #a00"));
    m_refusal->hide();
    layout->addWidget(m_refusal);
    connect(m_address, &QComboBox::editTextChanged, m_refusal, &QLabel::hide);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString CServerProjectDialog::Address() const {
    return m_address->currentText().trimmed();
}

QString CServerProjectDialog::Refusal(const QString& address) {
    if (address.trimmed().isEmpty()) {
        return tr("Type the server address of the project's database.");
    }
    if (!CConnectString::IsServer(address.trimmed().toStdWString())) {
        return tr("A server address begins with postgresql:// or postgres://.");
    }
    try {
        CConnectString::WithSchema(address.trimmed().toStdWString(), L"");
    } catch (const CDbError& e) {
        return QString::fromStdWString(e.Text());
    }
    return {};
}

void CServerProjectDialog::accept() {
    const QString refusal = Refusal(Address());
    if (!refusal.isEmpty()) {
        m_refusal->setText(refusal);
        m_refusal->show();
        m_address->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace intake::host
