#include "step/StepOptionalHelp.h"

#include "intake/HelpPortal.h"
#include "intake/HostSession.h"

void ShowStepOptionalHelp(const intake::CIntakeContext& ctx, int32_t topic) {
    const HostApp* app = ctx.Host();
    const std::wstring folder = app != nullptr ? app->HelpFolder : std::wstring();
    HelpPortal::displayHelp(folder + L"\\" + L"USERMANUAL.CHM", topic);
}
