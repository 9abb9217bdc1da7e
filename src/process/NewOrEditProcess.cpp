#include "intake/IntakeExport.h"

int32_t CIntakeExport::NewOrEditProcess(int32_t, int32_t*, std::wstring*, std::wstring*,
                                        const std::wstring&) {
    return 0;
}
