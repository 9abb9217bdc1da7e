/*
 * Builds the manual's path from the host's help folder and opens it at the given topic.
 */
#include "process/ProcessHelp.h"

#include "intake/HelpPortal.h"
#include "intake/HostSession.h"

void ShowProcessHelp(int32_t topic) {
    const HostApp* app = HostApp::Get();
    const std::wstring folder = app != nullptr ? app->HelpFolder : std::wstring();
    HelpPortal::displayHelp(folder + L"\\" + L"USERMANUAL.CHM", topic);
}
