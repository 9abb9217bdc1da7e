#pragma once

#include "intake/Export.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Keeping a secret (the database password) out of places it could be read from later.

namespace intake {

// Overwrites the text's characters with zeros, in a way the compiler does not drop, and empties
// it. Copies made before stay as they are: wipe each buffer that held the secret.
INTAKE_EXPORT void WipeSecret(std::string& text);
INTAKE_EXPORT void WipeSecret(std::wstring& text);

// A text that holds a secret: the database password, or a connect string that carries one. Its
// characters are wiped when it goes or is assigned over, and it never grows in place (a grown
// text would leave its old buffer behind). Made from a std::wstring it copies the text, which
// stays the caller's to wipe; made from a std::wstring&& it takes the text and wipes what the
// given one kept. There is no conversion back: Text() is read where the secret is used.
class INTAKE_EXPORT CSecretText {
public:
    CSecretText() = default;
    CSecretText(const wchar_t* text);
    CSecretText(const std::wstring& text);
    CSecretText(std::wstring&& text);
    CSecretText(const CSecretText& other);
    CSecretText(CSecretText&& other) noexcept;
    CSecretText& operator=(const CSecretText& other);
    CSecretText& operator=(CSecretText&& other) noexcept;
    ~CSecretText();

    const std::wstring& Text() const { return m_text; }
    bool empty() const { return m_text.empty(); }

    // The parts one after the other, written into one buffer of the final size.
    static CSecretText Join(std::initializer_list<std::wstring_view> parts);

    friend bool operator==(const CSecretText& a, const CSecretText& b) {
        return a.m_text == b.m_text;
    }

private:
    explicit CSecretText(std::wstring_view text);
    void Wipe() noexcept;
    void Take(std::wstring& text) noexcept;

    std::wstring m_text;
};

// The process holds a secret from now on: no core file is written and no other process of the
// user may read its memory (core size limit 0, not dumpable). Lasts for the process's life.
INTAKE_EXPORT void KeepOutOfCoreDumps();

} // namespace intake
