#pragma once

#include "intake/Export.h"

#include <cstdint>
#include <functional>
#include <string>

// The help library of the host: shows the page of a topic from a help file.
class INTAKE_EXPORT HelpPortal {
public:
    using Viewer = std::function<void(const std::wstring& helpFile, int32_t topic)>;

    // Asks the installed viewer to show the topic; without a viewer nothing happens.
    static void displayHelp(const std::wstring& helpFile, int32_t topic);

    // Installs the host's viewer and returns the previous one.
    static Viewer SetViewer(Viewer viewer);
};
