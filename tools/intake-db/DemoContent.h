#pragma once

#include "intake/Database.h"

#include <cstdint>
#include <string>
#include <vector>

// The content of the demo project: a small batch process a person can look at and edit, written
// into the databases of a freshly made sample project.

namespace intake {

// The demo's steps after START, in their order: their ids name their files (STEP_<id>.WC).
std::vector<int32_t> DemoStepIDs();

// Adds the process, its steps' links and its comment to the sample's project database.
void AddDemoProcess(CDatabase& project);

// Adds the materials the demo's process and steps name to the sample's materials database.
void AddDemoMaterials(CDatabase& materials);

// Fills the step file of the demo step `stepID` (a copy of the blank step template): its [Step]
// row, its unit procedures and its comments.
void AddDemoStep(CDatabase& step, int32_t stepID);

} // namespace intake
