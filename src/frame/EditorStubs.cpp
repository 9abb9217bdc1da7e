/*
 * Placeholder entry points for three editors: they ignore their arguments and return 0. The output
 * pointers are not written, so callers keep whatever values they had put there before.
 */
#include "intake/IntakeExport.h"

// Editors not yet built answer "nothing saved".

int32_t CIntakeExport::NewOrEditProcess(int32_t, int32_t*, std::wstring*, std::wstring*,
                                        const std::wstring&) {
    return 0;
}

int32_t CIntakeExport::NewOrEditStep(int32_t, const std::wstring&, const std::wstring&, int32_t,
                                     int32_t*, std::wstring*, std::wstring*, const std::wstring&,
                                     int32_t, int32_t) {
    return 0;
}

int32_t CIntakeExport::NewOrEditUnitProcedure(int32_t, int32_t, int32_t*, std::wstring*) {
    return 0;
}
