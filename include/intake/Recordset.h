#pragma once

#include "intake/Database.h"
#include "intake/Export.h"
#include "intake/OleDateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace intake {

class CStatement;

// Declares how a record set's members map to columns and parameters. A derived record set
// lists them in DoFieldExchange, columns first in binding order, then parameters:
//
//     void DoFieldExchange(CFieldExchange& fx) override {
//         fx.Long(L"[StepID]", m_StepID);
//         fx.Text(L"[StepName]", m_StepName);
//         fx.Param(L"pProcessID", m_pProcessID);
//     }
class INTAKE_EXPORT CFieldExchange {
public:
    enum class Kind { Long, Bool, Double, Text, DateTime };

    struct Binding {
        std::wstring name; // column name without brackets, or parameter name
        Kind kind;
        void* member;
        bool isParam;
    };

    void Long(const std::wstring& column, int32_t& member) { Add(column, Kind::Long, &member); }
    void Bool(const std::wstring& column, int32_t& member) { Add(column, Kind::Bool, &member); }
    void Double(const std::wstring& column, double& member) { Add(column, Kind::Double, &member); }
    void Text(const std::wstring& column, std::wstring& member) {
        Add(column, Kind::Text, &member);
    }
    void DateTime(const std::wstring& column, COleDateTime& member) {
        Add(column, Kind::DateTime, &member);
    }

    void Param(const std::wstring& name, int32_t& member) { AddParam(name, Kind::Long, &member); }
    void Param(const std::wstring& name, std::wstring& member) {
        AddParam(name, Kind::Text, &member);
    }

    const std::vector<Binding>& Bindings() const { return m_bindings; }

private:
    void Add(const std::wstring& column, Kind kind, void* member);
    void AddParam(const std::wstring& name, Kind kind, void* member);
    std::vector<Binding> m_bindings;
};

// A record set over a table, a stored query or an SQL text, with a cursor over its rows.
//
// Dynaset (the default): the rows and their order are fixed when the set opens; a row's values
// are read when the cursor reaches it, so changes to those rows are seen; rows the set itself
// adds appear at its end until it is opened again. Rows are read a window of 64 at a time: a
// write through the same connection is seen at the next move at once, a write through another
// connection when the cursor reaches a window read after it. Four rows: open, MoveNext, MoveNext,
// MoveNext, MovePrev visits rows 1, 2, 3, 4 and 3 again.
// (The values are taken in the pass that lists the rows and read again only after such a write,
// which changes nothing of the above.)
// Snapshot: every value is read when the set opens.
// Table: a dynaset over one table in the order of its primary key, which also seeks on it. It
// lists its rows when the cursor first moves (or counts or finds): the rows there when it
// opened, then those it added. Opened to seek, it reads only its first row and the rows sought.
//
// Members: a null reads as 0, "" or a null date (IsFieldNull tells). During Edit, the numeric
// members of null columns hold the "not assigned" value a new row's members hold, so that an
// assignment of 0 is written; Update writes the members that changed. A number that does not
// fit a 32-bit member is a database error naming the column.
//
// Every failure raises CDbError with the engine's text; the record-set conventions of the
// component catch it and show it.
class INTAKE_EXPORT CRecordset {
public:
    enum OpenType { dbOpenDynaset = 2, dbOpenSnapshot = 4, dbOpenTable = 1 };

    explicit CRecordset(CDatabase* database = nullptr);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    // Opens with the default type and source unless given: "[Table]", "[Stored query]", or an
    // SQL text, optionally led by "PARAMETERS ...;".
    void Open(int openType = -1, const std::wstring& source = {});
    bool IsOpen() const { return m_open; }
    void Close();

    bool IsEOF() const;
    bool IsBOF() const;
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    long GetRecordCount() const;

    // Moves to the first row, from the start, that satisfies the criteria; false leaves the
    // cursor where it was.
    bool FindFirst(const std::wstring& criteria);
    bool FindNext(const std::wstring& criteria);

    // Table type only: the index "PrimaryKey" and a seek "=" on its key values, or on the
    // leading ones (the first such row in key order). A seek that finds nothing leaves the set
    // without a current row.
    void SetCurrentIndex(const std::wstring& index);
    bool Seek(const std::wstring& comparison, const std::vector<CDbValue>& keys);

    void AddNew();
    void Edit();
    void Update();
    void Delete();
    void CancelUpdate();
    bool CanUpdate() const;
    bool CanRestart() const { return m_open; }
    void Requery();

    // Moves to the row written by the last Update.
    void MoveToLastModified();

    bool IsFieldNull(const void* member) const;
    void SetFieldNull(const void* member, bool null = true);

    CDatabase* m_pDatabase;
    std::wstring m_strFilter; // criteria text applied when the set opens
    std::wstring m_strSort;   // column names, each optionally followed by ASC or DESC
    int m_nDefaultType = dbOpenDynaset;

protected:
    virtual std::wstring GetDefaultSQL() = 0;
    virtual void DoFieldExchange(CFieldExchange& fx) = 0;
    // The table an SQL-text source writes to; empty makes such a source read-only.
    virtual std::wstring GetUpdateTable() { return {}; }

private:
    class Source;
    struct Cell;
    enum class EditMode { none, edit, add };

    void Bind();
    std::unique_ptr<Source> Prepare(int type, const std::wstring& text);
    void List();
    void ListRows();
    void OpenUnlisted();
    void EnsureListed();
    bool SeekUnlisted(CStatement& seek);
    int64_t CurrentKey() const;
    void Fetch(int direction);
    void LoadCurrent();
    void SetMember(size_t field, const Cell* cell);
    CDbValue MemberValue(size_t field) const;
    void ResetMembers();
    void SnapshotMembers();
    bool MemberChanged(size_t field) const;
    size_t FieldIndex(const void* member) const;
    void RequireOpen() const;
    void RequireCurrent() const;
    void RequireUpdatable() const;
    void MarkDeleted(size_t position);
    bool Find(const std::wstring& criteria, long from);

    bool m_open = false;
    bool m_bound = false;
    int m_openType = dbOpenDynaset;
    std::wstring m_sourceText;
    std::unique_ptr<Source> m_source;
    std::vector<CFieldExchange::Binding> m_fields;
    std::vector<CFieldExchange::Binding> m_params;
    std::vector<uint8_t> m_null; // a byte a field: set as one in the walk, no bit masks
    std::vector<bool> m_nullSet; // set null or not null explicitly during an edit
    std::vector<CDbValue> m_before;
    long m_pos = 0;  // current row, -1 before the first, size after the last
    long m_live = 0; // rows not deleted
    bool m_noCurrent = false;
    EditMode m_editMode = EditMode::none;
    int64_t m_lastModified = -1;
};

} // namespace intake
