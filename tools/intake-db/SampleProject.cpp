#include "SampleProject.h"

#include "DemoContent.h"
#include "IntakeSchema.h"
#include "intake/Database.h"
#include "intake/Files.h"
#include "intake/Text.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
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
    std::wstring name;
    SchemaKind kind;
    const wchar_t* data;                    // rows added to the blank database, or null
    // Empty unless set; the initializer lets the entries without demo rows leave it out.
    std::function<void(CDatabase&)> more{}; // the demo's rows, in the same transaction
};

std::vector<SampleFile> SampleFiles(bool demo) {
    std::vector<SampleFile> files = {
        {kSampleProjectFile, SchemaKind::Project, scripts::kSampleProjectData},
        {kSampleMaterialsFile, SchemaKind::Materials, scripts::kSampleMaterialsData},
        {kSampleEquipmentFile, SchemaKind::Equipment, scripts::kSampleEquipmentData},
        {kSampleStepTemplateFile, SchemaKind::StepTemplate, nullptr},
        {kSampleStartStepFile, SchemaKind::StepTemplate, scripts::kSampleStartStepData},
    };
    if (demo) {
        files[0].more = AddDemoProcess;
        files[1].more = AddDemoMaterials;
        for (const int32_t id : DemoStepIDs()) {
            files.push_back({L"STEP_" + std::to_wstring(id) + L".WC", SchemaKind::StepTemplate,
                             nullptr, [id](CDatabase& db) { AddDemoStep(db, id); }});
        }
    }
    return files;
}

// An empty folder gives the bare name, a relative path; adding the slash would point to the root
// instead. "demo" and "demo/" both give "demo/Project.db".
std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || folder.back() == L'/') {
        return folder + name;
    }
    return folder + L"/" + name;
}

// A symbolic link counts as existing even when its target is missing, as in CreateBlankDatabase.
bool Exists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(ToUtf8(path), error));
}

// A file that is not there is no error; only a removal that fails raises one.
void Remove(const std::wstring& path) {
    std::error_code error;
    std::filesystem::remove(ToUtf8(path), error);
    if (error) {
        throw CDbError(L"Cannot remove \"" + path + L"\": " + FromUtf8(error.message()));
    }
}

// Fills the file at `path`; messages name it `shown`.
void AddSampleRows(const std::wstring& path, const std::wstring& shown,
                   const std::wstring& password, const SampleFile& file) {
    try {
        CDatabase db;
        db.OpenFile(path, password);
        // The script's rows and the demo's rows share this transaction, and Commit is reached only
        // when both went in without an error.
        CTransaction transaction(db);
        if (file.data != nullptr) {
            db.Execute(file.data);
        }
        if (file.more) {
            file.more(db);
        }
        transaction.Commit();
    } catch (const CDbError& failure) {
        throw CDbError(L"Cannot fill the sample database \"" + shown + L"\": " + failure.Text());
    }
}

void MakeSample(const std::wstring& folder, const std::wstring& password, bool replace, bool demo) {
    const std::vector<SampleFile> files = SampleFiles(demo);
    std::error_code error;
    // A new project's folder is its owner's alone (narrowed further by the umask); one that
    // exists keeps the mode its owner gave it.
    const std::filesystem::path where(ToUtf8(folder));
    if (where.has_parent_path() && where.parent_path() != where) {
        std::filesystem::create_directories(where.parent_path(), error);
    }
    if (!error && ::mkdir(where.c_str(), 0700) != 0 && errno != EEXIST) {
        error = std::error_code(errno, std::generic_category());
    }
    if (!error && !std::filesystem::is_directory(where)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        throw CDbError(L"Cannot create the folder \"" + folder + L"\": " +
                       FromUtf8(error.message()));
    }
    for (const SampleFile& file : files) {
        const std::wstring path = Join(folder, file.name);
        if (Exists(path) && !replace) {
            throw CFileExistsError(path);
        }
    }
    // Each file is made under a temporary name and put in place only when all of them are
    // complete, so a failure leaves the folder as it was.
    std::vector<std::wstring> made;
    try {
        for (const SampleFile& file : files) {
            const std::wstring part = Join(folder, file.name) + L".part";
            if (Exists(part)) {
                Remove(part);
            }
            const std::wstring templatePart = Join(folder, kSampleStepTemplateFile) + L".part";
            std::wstring copyError;
            if (file.kind == SchemaKind::StepTemplate && file.name != kSampleStepTemplateFile) {
                // A step file is a copy of the template, as the step editor makes one: it
                // shares the template's key salt, so an encrypted project derives one key for
                // all its steps.
                if (!CopyFileOver(templatePart, part, copyError)) {
                    throw CDbError(L"Cannot write \"" + Join(folder, file.name) + L"\": " +
                                   copyError);
                }
                // As private as the template's own file (the umask narrowed the copy already).
                std::filesystem::permissions(ToUtf8(part),
                                             std::filesystem::status(ToUtf8(part)).permissions() &
                                                 std::filesystem::perms::owner_all &
                                                 ~std::filesystem::perms::owner_exec);
            } else {
                CreateBlankDatabase(file.kind, part, password, Join(folder, file.name));
            }
            made.push_back(part);
            if (file.data != nullptr || file.more) {
                AddSampleRows(part, Join(folder, file.name), password, file);
            }
        }
        for (const SampleFile& file : files) {
            const std::wstring path = Join(folder, file.name);
            std::error_code renamed;
            std::filesystem::rename(ToUtf8(path + L".part"), ToUtf8(path), renamed);
            if (renamed) {
                throw CDbError(L"Cannot write \"" + path + L"\": " + FromUtf8(renamed.message()) +
                               L".");
            }
        }
    } catch (const CDbError&) {
        for (const std::wstring& part : made) {
            std::filesystem::remove(ToUtf8(part), error);
        }
        throw;
    }
}

} // namespace

void CreateSampleProject(const std::wstring& folder, const std::wstring& password, bool replace) {
    MakeSample(folder, password, replace, false);
}

// Makes eight files: the five of the plain sample and STEP_2.WC to STEP_4.WC.
void CreateDemoProject(const std::wstring& folder, const std::wstring& password, bool replace) {
    MakeSample(folder, password, replace, true);
}

} // namespace intake
