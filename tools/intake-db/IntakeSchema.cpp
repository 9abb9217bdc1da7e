#include "IntakeSchema.h"

#include "intake/Database.h"
#include "intake/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace intake {

namespace scripts {
// A const at namespace scope is private to its source file by default; extern makes these refer to
// definitions elsewhere.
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
    // Reached only by a value outside the enumerators. With no default label above, a compiler can
    // warn when a new kind lacks its case.
    return {};
}

// These words are also the commands KindNamed in main.cpp accepts, so changing one changes the
// command line.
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

namespace {

// Makes the file, empty and readable by its owner alone (the engine would make it readable by
// everyone, and its journals take the file's mode); why it cannot be made, in the operating
// system's words, or empty when it was: the engine's own text ("unable to open database file")
// does not say.
std::wstring WhyNotCreatable(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return FromUtf8(std::strerror(errno));
    }
    ::close(fd);
    return {};
}

void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    // An empty search text would match everywhere without end, hence the test. The search goes on
    // behind the inserted text: replacing a by aa in "a" resumes at 2 and stops.
    for (size_t at = text.find(what); !what.empty() && at != std::wstring::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

} // namespace

void CreateBlankDatabase(SchemaKind kind, const std::wstring& path,
                         const intake::CSecretText& password, const std::wstring& shownAs) {
    const std::filesystem::path file(ToUtf8(path));
    const std::wstring shown = shownAs.empty() ? path : shownAs;
    const std::wstring what =
        L"Cannot create the " + std::wstring(SchemaName(kind)) + L" database \"" + shown + L"\": ";
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        throw CFileExistsError(shown);
    }
    if (const std::wstring reason = WhyNotCreatable(file); !reason.empty()) {
        throw CDbError(what + reason + L".");
    }
    try {
        CDatabase db;
        db.OpenFile(path, password, /*create*/ true);
        CTransaction transaction(db);
        db.Execute(std::wstring(SchemaScript(kind)));
        transaction.Commit();
    } catch (const CDbError& failure) {
        std::filesystem::remove(file, error);
        std::wstring text = failure.Text();
        ReplaceAll(text, path, shown);
        throw CDbError(what + text);
    }
}

} // namespace intake
