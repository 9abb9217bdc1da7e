#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

namespace intake::host {

// File > Open Server Project: the server address of a project's database, typed or taken from
// the server projects opened before. OK keeps the dialog open, saying why, while the address
// cannot be used; one that holds a password is refused and never kept.
class CServerProjectDialog : public QDialog {
    Q_OBJECT
public:
    CServerProjectDialog(const QStringList& recent, QWidget* parent);

    QString Address() const;
    // Why `address` cannot be opened as a server project; empty when it can.
    static QString Refusal(const QString& address);

    void accept() override;

private:
    QComboBox* m_address;
    QLabel* m_refusal;
};

} // namespace intake::host
