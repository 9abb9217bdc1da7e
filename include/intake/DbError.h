#pragma once

#include "intake/Export.h"

#include <stdexcept>
#include <string>

namespace intake {

// A failure of the database layer. It carries one text, the engine's description of what went
// wrong (or the layer's own, for misuse); it never contains a password.
class INTAKE_EXPORT CDbError : public std::runtime_error {
public:
    explicit CDbError(std::wstring text);
    const std::wstring& Text() const { return m_text; }

private:
    std::wstring m_text;
};

} // namespace intake
