#include "process/ProcessHelp.h"

#include "intake/HostSession.h"
#include "siblings/ContextHelp.h"

void ShowProcessHelp(const intake::CIntakeContext& ctx, int32_t topic) {
    const HostApp* app = ctx.Host();
    const std::wstring folder = app != nullptr ? app->HelpFolder : std::wstring();
    DisplayHelp(ctx, folder + L"\\" + L"USERMANUAL.CHM", topic);
}
