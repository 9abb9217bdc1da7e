#pragma once

#include "intake/Database.h"

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A change the host made to the project itself (a delete, a move), held as what it takes to put
// the project back as it was: the rows it changed or removed, and the step files (on a server,
// the step schemas) it removed.

namespace intake::host {

// The row key's column on both engines: the rowid of a file's table, a column on a server.
inline const std::wstring kRowKey = L"_rowid_";

// Rows of one table as they were, with their row keys.
struct CSavedRows {
    std::wstring Table;
    std::vector<std::wstring> Columns; // kRowKey first
    std::vector<std::vector<CDbValue>> Rows;
};

// The rows of `table` that `where` selects; `params` are bound by name (":name").
CSavedRows SaveRows(CDatabase& db, const std::wstring& table, const std::wstring& where,
                    const std::map<std::wstring, CDbValue>& params);
// Puts saved rows back under their row keys, in place of what holds those keys now; into the
// tables of `schema` when one is given (a server's), else of the connection's own.
void RestoreRows(CDatabase& db, const CSavedRows& rows, const std::wstring& schema = {});

// A step's schema on a server that the change dropped, with the rows of its every table.
struct CRemovedSchema {
    int32_t StepID = -1;
    std::wstring Schema; // step_<id>
    std::vector<CSavedRows> Tables;
};

// Reads every table of a step's schema through `step`, the step's connection.
CRemovedSchema KeepStepSchema(CDatabase& step, int32_t stepID);
// Makes the step's schema again, as the template makes a new one, holding the rows kept, its
// identities moved past them; in the transaction of `project`, a connection to the same database.
void RestoreStepSchema(CDatabase& project, const CRemovedSchema& schema);

// A step file the change removed, with its content.
struct CRemovedFile {
    std::wstring Path;
    std::string Content;
    mode_t Mode = 0600;
};

// Reads the file for a later restore; raises CDbError when it cannot.
CRemovedFile KeepFile(const std::wstring& path);
// Writes the file back under its name; refuses (CDbError) when something is there already.
void RestoreFile(const CRemovedFile& file);

struct CProjectChange {
    std::wstring Name;    // the command, for the Undo and Redo menu entries
    std::wstring Summary; // what was done, for the status bar
    std::vector<CSavedRows> ProjectRows;
    int32_t StepID = -1; // the step whose database StepRows belong to
    std::vector<CSavedRows> StepRows;
    std::vector<CRemovedFile> Files;
    std::vector<CRemovedSchema> Schemas;
};

} // namespace intake::host
