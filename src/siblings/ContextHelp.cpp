#include "siblings/ContextHelp.h"

#include "intake/HelpPortal.h"

void DisplayHelp(const intake::CIntakeContext& ctx, const std::wstring& helpFile, int32_t topic) {
    if (const intake::CIntakeContext::HelpViewer& viewer = ctx.GetHelpViewer()) {
        viewer(helpFile, topic);
    } else {
        HelpPortal::displayHelp(helpFile, topic);
    }
}
