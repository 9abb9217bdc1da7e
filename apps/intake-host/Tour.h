#pragma once

#include "MainWindow.h"

#include <QString>

namespace intake::host {

struct CTourOptions {
    QString ProjectFolder;    // empty: a new temporary folder
    QString ScreenshotFolder; // empty: "screenshots" in the project folder
};

// The host's tour, for a machine without a display (it runs on Qt's offscreen platform as well
// as on a screen): creates the sample project, drives the process, step and unit procedure
// editors through their widgets, takes a picture of each form and prints what was created and
// where the pictures are. Answers the program's exit code: 0 when the tour could run, whatever
// the editors answered.
int RunTour(CHostApplication& host, const CHostConfig& config, const CTourOptions& options);

} // namespace intake::host
