#pragma once

#include "intake/CheckedArray.h"
#include "intake/Database.h"
#include "intake/MaterialSetSubClass.h"
#include "materials/StatementCache.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Materials read and written with prepared statements, in as few passes as their rows allow:
// the statements behind the entry's Load, Save, DeleteProperties and the service's load, run
// through the statement cache of a connection. Every engine failure raises intake::CDbError
// with the engine's text.
class CMaterialStore {
public:
    // The properties an entry holds, in the order in which they are read, written and deleted.
    static const std::vector<int32_t>& PropertyIDs();

    // The materials the stored query `query` lists for `materialID` (-1: every one), in its
    // order, with their properties from `properties` (the same database as a rule). Every
    // material is one pass over the common rows and one over the property rows; on a file each is
    // read in batches that are short reads of their own, so that a writer waits for one batch at
    // most, on a server (where a reader holds no writer up) in one read.
    static CheckedArray<CMaterialSetSubClass> Read(CStatementCache& common,
                                                   const std::wstring& query, int32_t materialID,
                                                   CStatementCache& properties);

    // Writes the entry in one transaction, all or nothing: "Intake" inserts the common row,
    // "Edit" changes the existing one, and each property with a value is inserted or changed.
    // Answers the text to show when nothing was written.
    static std::optional<std::wstring> Save(CStatementCache& db, const CMaterialSetSubClass& entry,
                                            const std::wstring& mode);

    // The [MaterialID] of the first row, in the order of `query` for every material, that
    // satisfies `criteria` (the record sets' criteria syntax, evaluated as they do); none when
    // no row does. A criteria that compares [MaterialName] or [MaterialID] with one literal
    // reads only the rows the index holds for it, any other reads every row.
    static std::optional<int32_t> FindFirst(CStatementCache& db, const std::wstring& query,
                                            const std::wstring& criteria);

    // Deletes the material's rows of the sixteen properties in one transaction.
    static void DeleteProperties(CStatementCache& db, int32_t materialID);
};
