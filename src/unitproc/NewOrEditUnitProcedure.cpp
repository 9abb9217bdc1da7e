#include "intake/IntakeExport.h"

int32_t CIntakeExport::NewOrEditUnitProcedure(int32_t, int32_t, int32_t*, std::wstring*) {
    return 0;
}
