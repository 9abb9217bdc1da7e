#pragma once

#include "intake/Export.h"

#include <stdexcept>
#include <string>

namespace intake {

// A failure of the database layer. It carries one text, the engine's description of what went
// wrong (or the layer's own, for misuse), and the engine's result code (0 for the layer's own);
// it never contains a password.
class INTAKE_EXPORT CDbError : public std::runtime_error {
public:
    explicit CDbError(std::wstring text, int code = 0);
    const std::wstring& Text() const { return m_text; }
    // The engine's primary result code (SQLITE_BUSY, SQLITE_FULL, ...), 0 when it had none. A
    // server's SQLSTATE is given as the same numbers (busy for a serialization failure, a
    // deadlock or a lock not granted; constraint; full; ...), 1 for any other error.
    int Code() const { return m_code; }

private:
    std::wstring m_text;
    int m_code = 0;
};

} // namespace intake
