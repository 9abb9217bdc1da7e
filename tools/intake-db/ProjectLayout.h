#pragma once

#include "IntakeSchema.h"

#include <cstdint>
#include <string>
#include <vector>

namespace intake {

// One database of a project as both forms hold it: a file of the project's folder, or a schema
// of its server database.
struct CProjectDatabase {
    SchemaKind kind;
    std::wstring file;  // the file's name in the folder
    std::string schema; // the schema's name on the server
    int32_t stepID = 0; // a step's id; 0 for the other four
};

// The databases of a project whose steps are `stepIDs`: the project, materials and equipment
// databases, the step template, then each step's own (STEP_<id>.WC, step_<id>) in the order
// given.
std::vector<CProjectDatabase> ProjectDatabases(const std::vector<int32_t>& stepIDs);

// The name of a step's file in the project folder.
std::wstring StepFileName(int32_t stepID);

} // namespace intake
