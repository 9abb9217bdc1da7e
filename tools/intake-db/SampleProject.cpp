#include "SampleProject.h"

#include "IntakeSchema.h"
#include "intake/Database.h"
#include "intake/Text.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace intake {

namespace scripts {
extern const wchar_t* const kSampleProjectData;
extern const wchar_t* const kSampleEquipmentData;
extern const wchar_t* const kSampleMaterialsData;
extern const wchar_t* const kSampleStartStepData;
} // namespace scripts

namespace {

struct SampleFile {
    const wchar_t* name;
    SchemaKind kind;
    const wchar_t* data; // rows added to the blank database, or null
};

const SampleFile kSampleFiles[] = {
    {kSampleProjectFile, SchemaKind::Project, scripts::kSampleProjectData},
    {kSampleMaterialsFile, SchemaKind::Materials, scripts::kSampleMaterialsData},
    {kSampleEquipmentFile, SchemaKind::Equipment, scripts::kSampleEquipmentData},
    {kSampleStepTemplateFile, SchemaKind::StepTemplate, nullptr},
    {kSampleStartStepFile, SchemaKind::StepTemplate, scripts::kSampleStartStepData},
};

std::wstring Join(const std::wstring& folder, const wchar_t* name) {
    if (folder.empty() || folder.back() == L'/') {
        return folder + name;
    }
    return folder + L"/" + name;
}

bool Exists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(ToUtf8(path), error));
}

void Remove(const std::wstring& path) {
    std::error_code error;
    std::filesystem::remove(ToUtf8(path), error);
    if (error) {
        throw CDbError(L"Cannot remove \"" + path + L"\": " + FromUtf8(error.message()));
    }
}

void AddSampleRows(const std::wstring& path, const std::wstring& password, const wchar_t* data) {
    try {
        CDatabase db;
        db.OpenFile(path, password);
        CTransaction transaction(db);
        db.Execute(data);
        transaction.Commit();
    } catch (const CDbError& failure) {
        throw CDbError(L"Cannot fill the sample database \"" + path + L"\": " + failure.Text());
    }
}

} // namespace

void CreateSampleProject(const std::wstring& folder, const std::wstring& password, bool replace) {
    std::error_code error;
    std::filesystem::create_directories(ToUtf8(folder), error);
    if (error) {
        throw CDbError(L"Cannot create the folder \"" + folder + L"\": " +
                       FromUtf8(error.message()));
    }
    for (const SampleFile& file : kSampleFiles) {
        const std::wstring path = Join(folder, file.name);
        if (Exists(path) && !replace) {
            throw CFileExistsError(path);
        }
    }
    // Each file is made under a temporary name and put in place only when all of them are
    // complete, so a failure leaves the folder as it was.
    std::vector<std::wstring> made;
    try {
        for (const SampleFile& file : kSampleFiles) {
            const std::wstring part = Join(folder, file.name) + L".part";
            if (Exists(part)) {
                Remove(part);
            }
            CreateBlankDatabase(file.kind, part, password);
            made.push_back(part);
            if (file.data != nullptr) {
                AddSampleRows(part, password, file.data);
            }
        }
        for (const SampleFile& file : kSampleFiles) {
            const std::wstring path = Join(folder, file.name);
            std::filesystem::rename(ToUtf8(path + L".part"), ToUtf8(path), error);
            if (error) {
                throw CDbError(L"Cannot write \"" + path + L"\": " + FromUtf8(error.message()));
            }
        }
    } catch (const CDbError&) {
        for (const std::wstring& part : made) {
            std::filesystem::remove(ToUtf8(part), error);
        }
        throw;
    }
}

} // namespace intake
