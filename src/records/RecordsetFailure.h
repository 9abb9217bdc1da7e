#pragma once

#include "intake/DbError.h"

#include <string>

// What a record set reports instead of showing it: the text the user will read and the engine's
// code (0 when the failure is not the engine's). The form-layer caller that gets false shows it.
// An empty text is no failure.
struct CRecordsetFailure {
    std::wstring text;
    int code = 0;

    static CRecordsetFailure Of(const intake::CDbError& error) {
        return {error.Text(), error.Code()};
    }
    explicit operator bool() const { return !text.empty(); }
};
