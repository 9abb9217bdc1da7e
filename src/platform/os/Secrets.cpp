#include "intake/Secrets.h"

#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace intake {

void WipeSecret(std::string& text) {
    ::explicit_bzero(text.data(), text.size());
    // Comes last, because the wipe goes by size().
    text.clear();
}

void WipeSecret(std::wstring& text) {
    ::explicit_bzero(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

CSecretText::CSecretText(std::wstring_view text) {
    m_text.reserve(text.size());
    m_text.assign(text);
}

CSecretText::CSecretText(const wchar_t* text) : CSecretText(std::wstring_view(text ? text : L"")) {}

CSecretText::CSecretText(const std::wstring& text) : CSecretText(std::wstring_view(text)) {}

CSecretText::CSecretText(std::wstring&& text) {
    Take(text);
}

CSecretText::CSecretText(const CSecretText& other) : CSecretText(std::wstring_view(other.m_text)) {}

CSecretText::CSecretText(CSecretText&& other) noexcept {
    Take(other.m_text);
}

CSecretText& CSecretText::operator=(const CSecretText& other) {
    if (this != &other) {
        CSecretText copy(other);
        Wipe();
        Take(copy.m_text);
    }
    return *this;
}

CSecretText& CSecretText::operator=(CSecretText&& other) noexcept {
    if (this != &other) {
        Wipe();
        Take(other.m_text);
    }
    return *this;
}

CSecretText::~CSecretText() {
    Wipe();
}

CSecretText CSecretText::Join(std::initializer_list<std::wstring_view> parts) {
    size_t size = 0;
    for (const std::wstring_view part : parts) {
        size += part.size();
    }
    std::wstring text;
    text.reserve(size);
    for (const std::wstring_view part : parts) {
        text.append(part);
    }
    return CSecretText(std::move(text));
}

void CSecretText::Wipe() noexcept {
    ::explicit_bzero(m_text.data(), m_text.capacity() * sizeof(wchar_t));
    m_text.clear();
}

// A long text's buffer moves over as it is; a short one lives inside the string object and is
// copied, so the given object's own buffer is wiped after the move.
void CSecretText::Take(std::wstring& text) noexcept {
    m_text = std::move(text);
    ::explicit_bzero(text.data(), text.capacity() * sizeof(wchar_t));
    text.clear();
}

void KeepOutOfCoreDumps() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace intake
