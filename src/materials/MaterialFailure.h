#pragma once

#include "intake/DbError.h"

#include <string>

// What a shared material record set reports instead of showing it: the text the user will read
// and the engine's code (0 when the failure is not the engine's). The exported material classes
// show it; an empty text is no failure.
struct CMaterialFailure {
    std::wstring text;
    int code = 0;

    static CMaterialFailure Of(const intake::CDbError& error) {
        return {error.Text(), error.Code()};
    }
    explicit operator bool() const { return !text.empty(); }
};

// Shows `failure` when there is one (the exported material classes do, through the message
// handler the host installed).
void ShowMaterialFailure(const CMaterialFailure& failure);
