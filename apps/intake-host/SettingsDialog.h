#pragma once

#include "HostSettings.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;

namespace intake::host {

// The host's settings: the comment editor, the database password and the atmospheric pressure.
// The password is never shown: the box starts empty, and a password is replaced only when the
// user types a new one or asks for none.
class CSettingsDialog : public QDialog {
    Q_OBJECT
public:
    CSettingsDialog(const CHostSettings& settings, const QString& filePath, QWidget* parent);

    // The settings as the user left them.
    CHostSettings Settings() const;
    // Takes a program chosen with Browse...: quoted when its path needs it.
    void ChooseProgram(const QString& program);

private:
    CHostSettings m_original;
    QLineEdit* m_editor;
    QLineEdit* m_password;
    QCheckBox* m_noPassword;
    QDoubleSpinBox* m_pressure;
};

} // namespace intake::host
