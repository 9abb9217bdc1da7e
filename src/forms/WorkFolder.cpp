/*
 * Looks up the host on each call and returns its folder.
 */
#include "forms/WorkFolder.h"

#include "intake/HostSession.h"

std::wstring GetWorkFolder() {
    const HostApp* app = HostApp::Get();
    return app != nullptr ? app->WorkFolder : std::wstring();
}
