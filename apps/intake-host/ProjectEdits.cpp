#include "ProjectEdits.h"

#include "intake/Files.h"
#include "intake/Statement.h"
#include "intake/Text.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace intake::host {
namespace {

using Params = std::map<std::wstring, CDbValue>;

CDbValue Id(int64_t id) {
    return CDbValue{id};
}

std::wstring TextOf(const CDbValue& value) {
    const auto* text = std::get_if<std::wstring>(&value);
    return text ? *text : std::wstring();
}

template <typename OnRow>
void ForRows(CDatabase& db, const std::string& sql, const Params& params, OnRow onRow) {
    CStatement query(db.Handle(), sql);
    for (const auto& [name, value] : params) {
        query.Bind(name, value);
    }
    while (query.Step()) {
        onRow(query);
    }
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// Takes the write lock at once, so that a second host's save waits on the busy timeout instead
// of failing half-way; rolls back unless committed.
class CWriteTransaction {
public:
    explicit CWriteTransaction(CDatabase& db) : m_db(db) { m_db.BeginWrite(); }
    ~CWriteTransaction() {
        if (!m_done) {
            try {
                m_db.Rollback();
            } catch (const CDbError&) {
            }
        }
    }
    CWriteTransaction(const CWriteTransaction&) = delete;
    CWriteTransaction& operator=(const CWriteTransaction&) = delete;
    void Commit() {
        m_db.CommitTrans();
        m_done = true;
    }

private:
    CDatabase& m_db;
    bool m_done = false;
};

// "Name" (Version) of a process, as the tree shows it.
std::wstring ProcessTitle(CDatabase& project, int64_t processID) {
    std::wstring title;
    ForRows(project,
            "SELECT COALESCE(p.\"ProcessName\", l.\"ProcessName\"), "
            "COALESCE(p.\"ProcessVersionName\", l.\"ProcessVersionName\") "
            "FROM \"Process-To-Project\" l LEFT JOIN \"Process\" p "
            "ON p.\"ProcessID\" = l.\"ProcessID\" WHERE l.\"ProcessID\" = :id LIMIT 1",
            {{L"id", Id(processID)}}, [&](const CStatement& row) {
                title = Quoted(TextOf(row.Column(0))) + L" (" + TextOf(row.Column(1)) + L")";
            });
    return title;
}

struct CLink {
    int64_t RowID = 0;
    int32_t StepID = -1;
    std::wstring StepName;
    std::optional<int64_t> Order;
};

// The links of a process by their order, those not yet placed last.
std::vector<CLink> LinksOf(CDatabase& project, int64_t processID) {
    std::vector<CLink> links;
    ForRows(project,
            "SELECT \"_rowid_\", \"StepID\", \"StepName\", \"StepOrder\" "
            "FROM \"Step-To-Process\" WHERE \"ProcessID\" = :p "
            "ORDER BY \"StepOrder\" IS NULL, \"StepOrder\", \"_rowid_\"",
            {{L"p", Id(processID)}}, [&](const CStatement& row) {
                CLink link{row.ColumnInt(0), static_cast<int32_t>(row.ColumnInt(1)),
                           TextOf(row.Column(2)), std::nullopt};
                const CDbValue order = row.Column(3);
                if (const auto* value = std::get_if<int64_t>(&order)) {
                    link.Order = *value;
                }
                links.push_back(std::move(link));
            });
    return links;
}

bool IsStart(const CLink& link) {
    return link.Order == 0 && link.StepName == L"START";
}

// The placed links numbered from 0 in the order given; links not yet placed keep theirs.
void WriteOrders(CDatabase& project, const std::vector<CLink>& placed) {
    CStatement update(project.Handle(), "UPDATE \"Step-To-Process\" SET \"StepOrder\" = :order "
                                        "WHERE \"_rowid_\" = :row");
    int64_t order = 0;
    for (const CLink& link : placed) {
        update.Reset();
        update.Bind(L"order", Id(order++));
        update.Bind(L"row", Id(link.RowID));
        update.Step();
    }
}

std::vector<CLink> Placed(const std::vector<CLink>& links) {
    std::vector<CLink> placed;
    std::copy_if(links.begin(), links.end(), std::back_inserter(placed),
                 [](const CLink& link) { return link.Order.has_value(); });
    return placed;
}

// The other processes that link the step.
std::vector<std::wstring> OtherProcesses(CDatabase& project, int32_t stepID, int64_t processID) {
    std::vector<std::wstring> titles;
    ForRows(project,
            "SELECT DISTINCT \"ProcessID\" FROM \"Step-To-Process\" WHERE \"StepID\" = :s "
            "AND \"ProcessID\" <> :p ORDER BY \"ProcessID\"",
            {{L"s", Id(stepID)}, {L"p", Id(processID)}}, [&](const CStatement& row) {
                titles.push_back(ProcessTitle(project, row.ColumnInt(0)));
            });
    return titles;
}

// The steps of the process that no other process links; START never.
std::vector<CLink> StepsOnlyIn(CDatabase& project, int64_t processID) {
    std::vector<CLink> steps;
    for (const CLink& link : LinksOf(project, processID)) {
        const bool seen = std::any_of(steps.begin(), steps.end(),
                                      [&](const CLink& s) { return s.StepID == link.StepID; });
        if (!IsStart(link) && !seen && OtherProcesses(project, link.StepID, processID).empty()) {
            steps.push_back(link);
        }
    }
    return steps;
}

// What holds a step's rows, as the questions name it: a file of the folder, a schema on a server.
struct CStepDatabaseWords {
    std::wstring One, Many; // "database file", "database files"
    std::wstring Name;      // "STEP_<id>.WC", "step_<id>"
};

CStepDatabaseWords StepDatabaseWords(const CProjectSession& session, int32_t stepID) {
    const std::wstring id = std::to_wstring(stepID);
    if (session.Files().OnServer) {
        return {L"database schema", L"database schemas", L"step_" + id};
    }
    return {L"database file", L"database files", L"STEP_" + id + L".WC"};
}

// A list for a question: the first few, then how many more.
std::wstring Listed(const std::vector<std::wstring>& items) {
    constexpr size_t kShown = 5;
    std::wstring text;
    for (size_t i = 0; i < items.size() && i < kShown; ++i) {
        text += (i ? L", " : L"") + items[i];
    }
    if (items.size() > kShown) {
        text += L" and " + std::to_wstring(items.size() - kShown) + L" more";
    }
    return text;
}

// The step rows and files that go with steps no process links any more: saved into the
// change, the files read for an undo; the rows are deleted here, in the caller's transaction.
// On a server a step's schema is read for an undo and dropped in that transaction too.
void DropSteps(CProjectSession& session, const std::vector<CLink>& steps, CProjectChange& change) {
    CDatabase& project = session.ProjectDB();
    for (const CLink& step : steps) {
        const Params id{{L"s", Id(step.StepID)}};
        change.ProjectRows.push_back(SaveRows(project, L"ProjectStep", L"\"StepID\" = :s", id));
        project.Execute(L"DELETE FROM \"ProjectStep\" WHERE \"StepID\" = :s", id);
        if (session.Files().OnServer) {
            if (CDatabase* db = session.StepDB(step.StepID)) {
                change.Schemas.push_back(KeepStepSchema(*db, step.StepID));
                project.Execute(L"DROP SCHEMA " +
                                FromUtf8(QuoteIdentifier(change.Schemas.back().Schema)) +
                                L" CASCADE");
            }
            continue;
        }
        const std::wstring path = session.Files().StepFile(step.StepID);
        if (FileExists(path)) {
            change.Files.push_back(KeepFile(path));
        }
    }
}

// Removes the files of the dropped steps once their rows are committed. In this order a kill
// or a failure in between leaves at worst a file that no row points at (step ids are never
// given out twice, so it is in nobody's way); the other order could leave a step whose
// database is gone.
void RemoveDroppedFiles(CProjectSession& session, const std::vector<CLink>& steps,
                        const CProjectChange& change) {
    for (const CLink& step : steps) {
        session.ForgetStep(step.StepID);
    }
    std::error_code ignored;
    for (const CRemovedFile& file : change.Files) {
        std::filesystem::remove(ToUtf8(file.Path), ignored);
    }
}

std::wstring StepTitle(CDatabase& project, int64_t processID, int32_t stepID) {
    for (const CLink& link : LinksOf(project, processID)) {
        if (link.StepID == stepID) {
            return Quoted(link.StepName);
        }
    }
    return Quoted(L"");
}

std::optional<std::wstring> UnitProcedureName(CDatabase& step, int32_t unitProcedureID) {
    std::optional<std::wstring> name;
    ForRows(step,
            "SELECT \"UnitProcedureName\" FROM \"UnitProcedure\" "
            "WHERE \"UnitProcedureID\" = :u",
            {{L"u", Id(unitProcedureID)}},
            [&](const CStatement& row) { name = TextOf(row.Column(0)); });
    return name;
}

CDatabase& StepDatabase(CProjectSession& session, int32_t stepID) {
    CDatabase* step = session.StepDB(stepID);
    if (step == nullptr) {
        const std::wstring why = session.StepError(stepID);
        throw CDbError(why.empty() ? L"The step's database is not open." : why);
    }
    return *step;
}

} // namespace

CDeletePlan PlanDeleteProcess(CProjectSession& session, int32_t processID) {
    CDatabase& project = session.ProjectDB();
    CDeletePlan plan;
    const std::vector<CLink> links = LinksOf(project, processID);
    std::vector<std::wstring> going;
    for (const CLink& step : StepsOnlyIn(project, processID)) {
        going.push_back(Quoted(step.StepName) + L" (" +
                        StepDatabaseWords(session, step.StepID).Name + L")");
    }
    const CStepDatabaseWords words = StepDatabaseWords(session, -1);
    plan.Allowed = true;
    plan.Question = L"Delete the process " + ProcessTitle(project, processID) + L"?\n\n" + L"Its " +
                    std::to_wstring(links.size()) +
                    (links.size() == 1 ? L" step link goes" : L" step links go") +
                    L" with it, and its comments.";
    if (!going.empty()) {
        plan.Question +=
            L" No other process links " +
            (going.size() == 1 ? L"this step, so it goes with its " + words.One + L": "
                               : L"these steps, so they go with their " + words.Many + L": ") +
            Listed(going) + L".";
    }
    return plan;
}

CDeletePlan PlanDeleteStepLink(CProjectSession& session, int32_t processID, int32_t stepID) {
    CDatabase& project = session.ProjectDB();
    CDeletePlan plan;
    for (const CLink& link : LinksOf(project, processID)) {
        if (link.StepID == stepID && IsStart(link)) {
            plan.Refusal = L"START is the first step of every process; it cannot be removed.";
            return plan;
        }
    }
    const std::wstring step = StepTitle(project, processID, stepID);
    const std::vector<std::wstring> others = OtherProcesses(project, stepID, processID);
    plan.Allowed = true;
    plan.Question = L"Remove the step " + step + L" from the process " +
                    ProcessTitle(project, processID) + L"?\n\n";
    const CStepDatabaseWords words = StepDatabaseWords(session, stepID);
    plan.Question += others.empty() ? L"No other process links it, so the step goes with its " +
                                          words.One + L" " + words.Name + L"."
                                    : L"The step and its " + words.One + L" stay: it is also in " +
                                          Listed(others) + L".";
    return plan;
}

CDeletePlan PlanDeleteUnitProcedure(CProjectSession& session, int32_t stepID,
                                    int32_t unitProcedureID) {
    CDeletePlan plan;
    const std::optional<std::wstring> name =
        UnitProcedureName(StepDatabase(session, stepID), unitProcedureID);
    if (!name) {
        plan.Refusal = L"The unit procedure is not in the step's database any more.";
    } else if (*name == L"START") {
        plan.Refusal = L"The unit procedure START of a step cannot be deleted.";
    } else {
        plan.Allowed = true;
        plan.Question = L"Delete the unit procedure " + Quoted(*name) +
                        L"?\n\nIts operations and their data go with it.";
    }
    return plan;
}

CProjectChange DeleteProcess(CProjectSession& session, int32_t processID) {
    CDatabase& project = session.ProjectDB();
    CProjectChange change;
    const std::wstring title = ProcessTitle(project, processID);
    change.Name = L"Delete Process " + title;
    CWriteTransaction transaction(project);
    const std::vector<CLink> going = StepsOnlyIn(project, processID);
    const Params id{{L"p", Id(processID)}};
    for (const wchar_t* table :
         {L"Process", L"Process-To-Project", L"Step-To-Process", L"TblProcessCommentData"}) {
        change.ProjectRows.push_back(SaveRows(project, table, L"\"ProcessID\" = :p", id));
        project.Execute(
            L"DELETE FROM " + FromUtf8(QuoteIdentifier(table)) + L" WHERE \"ProcessID\" = :p", id);
    }
    DropSteps(session, going, change);
    transaction.Commit();
    RemoveDroppedFiles(session, going, change);
    change.Summary = L"Deleted the process " + title + L".";
    return change;
}

CProjectChange DeleteStepLink(CProjectSession& session, int32_t processID, int32_t stepID) {
    CDatabase& project = session.ProjectDB();
    const CDeletePlan plan = PlanDeleteStepLink(session, processID, stepID);
    if (!plan.Allowed) {
        throw CDbError(plan.Refusal);
    }
    CProjectChange change;
    const std::wstring step = StepTitle(project, processID, stepID);
    change.Name = L"Delete Step " + step;
    CWriteTransaction transaction(project);
    const Params id{{L"p", Id(processID)}, {L"s", Id(stepID)}};
    change.ProjectRows.push_back(SaveRows(project, L"Step-To-Process", L"\"ProcessID\" = :p", id));
    project.Execute(L"DELETE FROM \"Step-To-Process\" WHERE \"ProcessID\" = :p AND \"StepID\" = :s",
                    id);
    WriteOrders(project, Placed(LinksOf(project, processID)));
    std::vector<CLink> going;
    if (OtherProcesses(project, stepID, processID).empty()) {
        going.push_back({0, stepID, {}, std::nullopt});
    }
    DropSteps(session, going, change);
    transaction.Commit();
    RemoveDroppedFiles(session, going, change);
    change.Summary = going.empty() ? L"Removed the step " + step + L" from the process."
                                   : L"Deleted the step " + step + L" and its " +
                                         StepDatabaseWords(session, stepID).One + L".";
    return change;
}

CProjectChange DeleteUnitProcedure(CProjectSession& session, int32_t stepID,
                                   int32_t unitProcedureID) {
    CDatabase& step = StepDatabase(session, stepID);
    const CDeletePlan plan = PlanDeleteUnitProcedure(session, stepID, unitProcedureID);
    if (!plan.Allowed) {
        throw CDbError(plan.Refusal);
    }
    const std::wstring name = Quoted(*UnitProcedureName(step, unitProcedureID));
    CProjectChange change;
    change.Name = L"Delete Unit Procedure " + name;
    change.StepID = stepID;
    CWriteTransaction transaction(step);
    const Params id{{L"u", Id(unitProcedureID)}};
    // Operations only this unit procedure uses; one shared with another stays.
    const std::wstring own =
        L"\"OperationID\" IN (SELECT \"OperationID\" FROM \"Operation-To-UnitProcedure\" "
        L"WHERE \"UnitProcedureID\" = :u) AND \"OperationID\" NOT IN (SELECT \"OperationID\" "
        L"FROM \"Operation-To-UnitProcedure\" WHERE \"UnitProcedureID\" <> :u)";
    const std::pair<const wchar_t*, std::wstring> scopes[] = {
        {L"TblFieldData", own},
        {L"Operation", own},
        {L"Operation-To-UnitProcedure", L"\"UnitProcedureID\" = :u"},
        {L"UnitProcedure-To-Step", L"\"UnitProcedureID\" = :u"},
        {L"UnitProcedure", L"\"UnitProcedureID\" = :u"},
    };
    for (const auto& [table, where] : scopes) {
        change.StepRows.push_back(SaveRows(step, table, where, id));
    }
    // Deleted in the order saved: the operations while their links still name them.
    for (const CSavedRows& rows : change.StepRows) {
        CStatement remove(step.Handle(), "DELETE FROM " + QuoteIdentifier(rows.Table) +
                                             " WHERE \"_rowid_\" = :row");
        for (const std::vector<CDbValue>& row : rows.Rows) {
            remove.Reset();
            remove.Bind(L"row", row[0]);
            remove.Step();
        }
    }
    transaction.Commit();
    change.Summary = L"Deleted the unit procedure " + name + L".";
    return change;
}

CProjectChange MoveStep(CProjectSession& session, int32_t processID, int32_t stepID,
                        int64_t order) {
    CDatabase& project = session.ProjectDB();
    CWriteTransaction transaction(project);
    std::vector<CLink> placed = Placed(LinksOf(project, processID));
    const auto at = std::find_if(placed.begin(), placed.end(),
                                 [&](const CLink& link) { return link.StepID == stepID; });
    if (at == placed.end()) {
        throw CDbError(L"The step has no place in the process to move from.");
    }
    if (IsStart(*at)) {
        throw CDbError(L"START is the first step of every process; it cannot be moved.");
    }
    const size_t first = !placed.empty() && IsStart(placed.front()) ? 1 : 0;
    const auto to = static_cast<size_t>(std::clamp<int64_t>(
        order, static_cast<int64_t>(first), static_cast<int64_t>(placed.size()) - 1));
    CProjectChange change;
    change.Name = L"Move Step " + Quoted(at->StepName);
    change.ProjectRows.push_back(
        SaveRows(project, L"Step-To-Process", L"\"ProcessID\" = :p", {{L"p", Id(processID)}}));
    const CLink moved = *at;
    placed.erase(at);
    placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(to), moved);
    WriteOrders(project, placed);
    transaction.Commit();
    change.Summary =
        L"Moved the step " + Quoted(moved.StepName) + L" to position " + std::to_wstring(to) + L".";
    return change;
}

void UndoChange(CProjectSession& session, const CProjectChange& change) {
    std::vector<std::wstring> restored;
    try {
        for (const CRemovedFile& file : change.Files) {
            RestoreFile(file);
            restored.push_back(file.Path);
        }
        const auto restore = [](CDatabase& db, const std::vector<CSavedRows>& saved,
                                const std::vector<CRemovedSchema>& schemas = {}) {
            if (saved.empty() && schemas.empty()) {
                return;
            }
            CWriteTransaction transaction(db);
            for (const CRemovedSchema& schema : schemas) {
                RestoreStepSchema(db, schema); // with the rows that point at it
            }
            for (const CSavedRows& rows : saved) {
                RestoreRows(db, rows);
            }
            transaction.Commit();
        };
        restore(session.ProjectDB(), change.ProjectRows, change.Schemas);
        if (!change.StepRows.empty()) {
            restore(StepDatabase(session, change.StepID), change.StepRows);
        }
    } catch (const CDbError&) {
        std::error_code ignored;
        for (const std::wstring& path : restored) {
            std::filesystem::remove(ToUtf8(path), ignored);
        }
        throw;
    }
}

} // namespace intake::host
