#include "step/StepOptionalHelp.h"

#include "intake/HostSession.h"
#include "siblings/ContextHelp.h"

void ShowStepOptionalHelp(const intake::CIntakeContext& ctx, int32_t topic) {
    const HostApp* app = ctx.Host();
    const std::wstring folder = app != nullptr ? app->HelpFolder : std::wstring();
    DisplayHelp(ctx, folder + L"\\" + L"USERMANUAL.CHM", topic);
}
