#pragma once

#include "intake/Database.h"

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A change the host made to the project itself (a delete, a move), held as what it takes to put
// the project back as it was: the rows it changed or removed, and the step files it removed.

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
// Puts saved rows back under their row keys, in place of what holds those keys now.
void RestoreRows(CDatabase& db, const CSavedRows& rows);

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
};

} // namespace intake::host
