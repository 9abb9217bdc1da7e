/*
 * Keeps one viewer callback for the whole program and hands help requests to it; a request does
 * nothing while none is set, and setting one returns the former.
 */
#include "intake/HelpPortal.h"

#include <utility>

namespace {
HelpPortal::Viewer& CurrentViewer() {
    static HelpPortal::Viewer viewer;
    return viewer;
}
} // namespace

void HelpPortal::displayHelp(const std::wstring& helpFile, int32_t topic) {
    if (CurrentViewer()) {
        CurrentViewer()(helpFile, topic);
    }
}

HelpPortal::Viewer HelpPortal::SetViewer(Viewer viewer) {
    return std::exchange(CurrentViewer(), std::move(viewer));
}
