#pragma once

#include "intake/DbError.h"
#include "intake/Secrets.h"

#include <string>
#include <string_view>

namespace intake {

// The refusal to write over an existing file; its text names the file.
class CFileExistsError : public CDbError {
public:
    explicit CFileExistsError(const std::wstring& path)
        : CDbError(L"The file \"" + path + L"\" exists already.") {}
};

// The four kinds of database the component works on.
enum class SchemaKind { Project, StepTemplate, Equipment, Materials };

// The SQL script that creates a blank database of `kind`: its tables, its stored queries (in the
// table StoredQuery) and, for the step template, the rows every new step starts with.
std::wstring_view SchemaScript(SchemaKind kind);

// The name used on the command line and in messages: "project", "step-template", "equipment",
// "materials".
std::wstring_view SchemaName(SchemaKind kind);

// Creates a blank database of `kind` in a new file at `path`, encrypted with `password` unless
// it is empty. An existing file is refused with CFileExistsError and never changed; any other
// failure raises CDbError with a text that names the file (as `shownAs` when given: the name a
// file made under a temporary name will have) and the operating system's reason, and leaves no
// file behind.
void CreateBlankDatabase(SchemaKind kind, const std::wstring& path,
                         const intake::CSecretText& password, const std::wstring& shownAs = {});

} // namespace intake
