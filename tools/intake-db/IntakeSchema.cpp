#include "IntakeSchema.h"

#include "intake/Database.h"
#include "intake/Text.h"

#include <filesystem>
#include <system_error>

namespace intake {

namespace scripts {
extern const wchar_t* const kProjectSchema;
extern const wchar_t* const kStepTemplateSchema;
extern const wchar_t* const kEquipmentSchema;
extern const wchar_t* const kMaterialsSchema;
} // namespace scripts

std::wstring_view SchemaScript(SchemaKind kind) {
    switch (kind) {
    case SchemaKind::Project:
        return scripts::kProjectSchema;
    case SchemaKind::StepTemplate:
        return scripts::kStepTemplateSchema;
    case SchemaKind::Equipment:
        return scripts::kEquipmentSchema;
    case SchemaKind::Materials:
        return scripts::kMaterialsSchema;
    }
    return {};
}

std::wstring_view SchemaName(SchemaKind kind) {
    switch (kind) {
    case SchemaKind::Project:
        return L"project";
    case SchemaKind::StepTemplate:
        return L"step-template";
    case SchemaKind::Equipment:
        return L"equipment";
    case SchemaKind::Materials:
        return L"materials";
    }
    return {};
}

void CreateBlankDatabase(SchemaKind kind, const std::wstring& path, const std::wstring& password) {
    const std::filesystem::path file(ToUtf8(path));
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        throw CFileExistsError(path);
    }
    try {
        CDatabase db;
        db.OpenFile(path, password, /*create*/ true);
        CTransaction transaction(db);
        db.Execute(std::wstring(SchemaScript(kind)));
        transaction.Commit();
    } catch (const CDbError& failure) {
        std::filesystem::remove(file, error);
        throw CDbError(L"Cannot create the " + std::wstring(SchemaName(kind)) + L" database \"" +
                       path + L"\": " + failure.Text());
    }
}

} // namespace intake
