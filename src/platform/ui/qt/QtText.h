#pragma once

#include <QString>
#include <string>

// Texts cross between the component (wide strings) and Qt (QString) only here.

namespace intake::ui {

inline QString ToQString(const std::wstring& text) {
    return QString::fromStdWString(text);
}
inline std::wstring FromQString(const QString& text) {
    return text.toStdWString();
}

// A caption for a button or check box: '&' stands for itself, not for a mnemonic.
inline QString ToCaption(const std::wstring& text) {
    return ToQString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace intake::ui
