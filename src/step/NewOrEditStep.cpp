#include "intake/IntakeExport.h"

int32_t CIntakeExport::NewOrEditStep(int32_t, const std::wstring&, const std::wstring&, int32_t,
                                     int32_t*, std::wstring*, std::wstring*, const std::wstring&,
                                     int32_t, int32_t) {
    return 0;
}
