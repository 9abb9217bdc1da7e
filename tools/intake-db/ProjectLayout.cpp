#include "ProjectLayout.h"

#include "SampleProject.h"
#include "ServerSchema.h"

namespace intake {

std::wstring StepFileName(int32_t stepID) {
    return L"STEP_" + std::to_wstring(stepID) + L".WC";
}

std::vector<CProjectDatabase> ProjectDatabases(const std::vector<int32_t>& stepIDs) {
    std::vector<CProjectDatabase> databases = {
        {SchemaKind::Project, kSampleProjectFile, ServerSchemaName(SchemaKind::Project)},
        {SchemaKind::Materials, kSampleMaterialsFile, ServerSchemaName(SchemaKind::Materials)},
        {SchemaKind::Equipment, kSampleEquipmentFile, ServerSchemaName(SchemaKind::Equipment)},
        {SchemaKind::StepTemplate, kSampleStepTemplateFile,
         ServerSchemaName(SchemaKind::StepTemplate)},
    };
    for (const int32_t id : stepIDs) {
        databases.push_back(
            {SchemaKind::StepTemplate, StepFileName(id), "step_" + std::to_string(id), id});
    }
    return databases;
}

} // namespace intake
