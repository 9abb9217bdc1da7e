#include "forms/WorkFolder.h"

#include "intake/HostSession.h"

std::wstring GetWorkFolder(const intake::CIntakeContext& ctx) {
    const HostApp* app = ctx.Host();
    return app != nullptr ? app->WorkFolder : std::wstring();
}
