// The contract every record set shares, checked over one table of all of them: columns bound in
// order to their m_<Column> members, rows read and written through the set, the open that
// answers at once when the set is open, and the answers when the session has no connection or a
// closed one.

#include "SessionFixture.h"
#include "forms/ShowFailure.h"
#include "records/CellTypeSet.h"
#include "records/CommentTypeSet.h"
#include "records/EquipmentSet.h"
#include "records/OperationLibrarySet.h"
#include "records/OperationSet.h"
#include "records/OperationToUPSet.h"
#include "records/PlantToProjectSet.h"
#include "records/ProcessCommentDataSet.h"
#include "records/ProcessSet.h"
#include "records/ProcessToProjectSet.h"
#include "records/ProjectSet.h"
#include "records/ProjectStepSet.h"
#include "records/QryStepByStepAndProcessIDSet.h"
#include "records/QryTblCommentDataForCommentTypeSet.h"
#include "records/QueryEquipmentForCategory.h"
#include "records/QueryStepInProjectSet.h"
#include "records/QueryTblFieldDataSet.h"
#include "records/StepInProcessSet.h"
#include "records/StepSet.h"
#include "records/StepToProcessSet.h"
#include "records/TblFieldCell.h"
#include "records/TblFieldMaterial.h"
#include "records/UnitProcedureSet.h"
#include "records/UnitProcedureToStepSet.h"

#include <functional>
#include <map>
#include <memory>

using intake::CDbValue;
using Binding = intake::CFieldExchange::Binding;
using Kind = intake::CFieldExchange::Kind;

namespace {

// A column as the public contract names it: its kind, its name and the member bound to it.
struct Column {
    // Compared with the binding's kind, so a column bound as Long where Bool is expected fails
    // even though both use an int32_t member.
    Kind kind;
    std::string name;
    // Only the address is compared, never the value behind it, so two columns bound to each
    // other's members are caught even while both are still empty.
    const void* member;
};
using Columns = std::vector<Column>;

// The member m_<name> of the set `s` is bound to the column [name].
#define COLUMN(kind, name)                                                                         \
    Column {                                                                                       \
        Kind::kind, #name, &s.m_##name                                                             \
    }

// A record set with its field exchange and its open operation within reach of the test.
class IProbe {
public:
    // Probes are held and destroyed through unique_ptr<IProbe>, so the derived record set is torn
    // down properly only with a virtual destructor.
    virtual ~IProbe() = default;
    virtual CIntakeRecordset& Set() = 0;
    virtual bool Open() = 0;
    virtual Columns Expected() = 0;
    // The pointers in the result lead into the probe itself and are good only as long as it lives.
    virtual std::vector<Binding> Bindings() = 0; // every binding, columns first
};

template <class S> class CProbe final : public S, public IProbe {
public:
    CProbe(const intake::CIntakeContext& ctx, std::function<bool(S&)> open,
           std::function<Columns(S&)> columns)
        : S(ctx), m_open(std::move(open)), m_columns(std::move(columns)) {}

    CIntakeRecordset& Set() override { return *this; }
    // Hands the probe itself to the stored callable, which knows the arguments this set type takes
    // for OpenSet.
    bool Open() override { return m_open(*this); }
    Columns Expected() override { return m_columns(*this); }
    std::vector<Binding> Bindings() override {
        // Runs the set's own exchange against a fresh collector, which needs no open set or
        // connection. The tests can therefore look at the bindings before Open and use them
        // afterwards to read or fill the members.
        intake::CFieldExchange fx;
        this->DoFieldExchange(fx);
        return fx.Bindings();
    }

private:
    std::function<bool(S&)> m_open;
    std::function<Columns(S&)> m_columns;
};

using MakeProbe = std::function<std::unique_ptr<IProbe>(const intake::CIntakeContext& ctx)>;

template <class S>
MakeProbe Probe(std::function<bool(S&)> open, std::function<Columns(S&)> columns) {
    return [=](const intake::CIntakeContext& ctx) {
        return std::make_unique<CProbe<S>>(ctx, open, columns);
    };
}

// Tells the tests which database to write to and read from directly. It is kept apart from Reach
// because the two can differ: CTblFieldCell has its rows in the step database but is handed its
// connection.
enum class Db { Project, Step, Equipment };     // where the rows live
// Decides which failure tests apply. Project, Step and Given can be made null or closed from
// outside, while Own sets open their connection themselves and are tested with a file that does
// not exist.
enum class Reach { Project, Step, Given, Own }; // where the connection comes from

// Both spellings are what the sets really show, and the test compares the whole text, so each case
// must name the right one.
const std::wstring kOpened = L"Database file is not opened yet!";
const std::wstring kOpend = L"Database file is not opend yet!";
// For a Given set this means that a closed connection fails without any message. Own sets skip the
// closed connection test, so their text is not compared.
const std::wstring kNone;

struct SetCase {
    const char* name;
    Db db;
    // Several cases may name the same table, for example the four over Step-To-Process, so rows
    // from one case can be seen by the next unless the table is emptied.
    const char* table; // the table its rows are written to
    Reach reach;
    std::wstring notOpen; // shown for a closed connection
    // False for the two query sets that are only read; the write test passes over them.
    bool writable;
    // True for the one set that runs its query again when opened while already open.
    bool rereadsWhenOpen;
    // Has to agree with the arguments in the case's open callable, or the row written for the test
    // falls outside the selection and the set comes up empty.
    std::map<std::string, CDbValue> fixed; // column values its selection needs
    // One SQL statement run after the row is inserted, or an empty string for none. It must not be
    // null, since its first character is read.
    const char* otherRows;                 // rows of other tables its selection needs
    MakeProbe make;
};

// A value of the column's kind that differs from column to column and from `base` to `base`.
CDbValue Sample(Kind kind, size_t column, int base) {
    // With base 100, column 2 gives 102 for Long, 102.25 for Double, "text 102" for Text and
    // 40102.5 for DateTime. Bool is 1 whatever the column. The fractions .25 and .5 are exact in
    // binary, so the values can be compared for equality after a round trip.
    const int n = base + static_cast<int>(column);
    switch (kind) {
    case Kind::Long:
        return int64_t{n};
    case Kind::Bool:
        return int64_t{1};
    case Kind::Double:
        return n + 0.25;
    case Kind::Text:
        return L"text " + std::to_wstring(n);
    case Kind::DateTime:
        return 40000.5 + n;
    }
    return {};
}

// Turns a bound member into the same type that Sample and the database give, so they can be
// compared directly. Long and Bool members are both int32_t and are widened to int64_t.
CDbValue MemberValue(const Binding& b) {
    switch (b.kind) {
    case Kind::Long:
    case Kind::Bool:
        return int64_t{*static_cast<const int32_t*>(b.member)};
    case Kind::Double:
        return *static_cast<const double*>(b.member);
    case Kind::Text:
        return *static_cast<const std::wstring*>(b.member);
    case Kind::DateTime: {
        const auto& d = *static_cast<const intake::COleDateTime*>(b.member);
        // An invalid date becomes a default CDbValue and so differs from 0.0, the value a new
        // set's date members must show.
        return d.IsValid() ? CDbValue{d.m_dt} : CDbValue{};
    }
    }
    return {};
}

// The reverse of MemberValue. The value must be of the type Sample gives for this kind, because
// std::get throws on any other; whole numbers are narrowed to the 32 bits of the member.
void SetMember(const Binding& b, const CDbValue& v) {
    switch (b.kind) {
    case Kind::Long:
    case Kind::Bool:
        *static_cast<int32_t*>(b.member) = static_cast<int32_t>(std::get<int64_t>(v));
        break;
    case Kind::Double:
        *static_cast<double*>(b.member) = std::get<double>(v);
        break;
    case Kind::Text:
        *static_cast<std::wstring*>(b.member) = std::get<std::wstring>(v);
        break;
    case Kind::DateTime:
        *static_cast<intake::COleDateTime*>(b.member) = intake::COleDateTime(std::get<double>(v));
        break;
    }
}

// Parameters are dropped, as they have no column in the table. Order is kept, so an index here is
// the same column number that Sample and Expected work with.
std::vector<Binding> ColumnBindings(IProbe& probe) {
    std::vector<Binding> columns;
    for (const auto& b : probe.Bindings()) {
        if (!b.isParam) {
            columns.push_back(b);
        }
    }
    return columns;
}

// Needed for names with a hyphen, such as Step-To-Process or Detail-ID, and for keywords such as
// Default. The name must not contain a double quote itself.
std::wstring Quoted(const std::wstring& name) {
    return L"\"" + name + L"\"";
}

class RecordSetContractTest : public EngineSessionFixture {
protected:
    // The open callables reach this through the captured fixture and read it when Open runs, so a
    // test may point it elsewhere at any time before that.
    intake::CDatabase* given = &step; // the connection handed to the field-data sets

    intake::CDatabase& Connection(Db db) {
        // Gives the test its own way to the rows, independent of how the set gets its connection.
        return db == Db::Project ? project : db == Db::Step ? step : equipment;
    }

    // The value the row written by WriteRow holds in the set's column.
    static CDbValue Expected(const SetCase& c, const Binding& b, size_t column) {
        // A fixed value wins over the sample. For CProcessCommentDataSet, ProcessID is 3 and
        // CommentTypeID is 5, while CommentRTF in position 2 falls back to "text 102".
        const auto f = c.fixed.find(intake::ToUtf8(b.name));
        return f != c.fixed.end() ? f->second : Sample(b.kind, column, 100);
    }

    void EmptyTable(const SetCase& c) {
        // Clears only the case's own table; rows added through otherRows stay.
        Connection(c.db).Execute(L"DELETE FROM " + Quoted(intake::FromUtf8(c.table)));
    }

    // Writes one row with plain SQL that the set's selection yields.
    void WriteRow(const SetCase& c, IProbe& probe) {
        intake::CDatabase& db = Connection(c.db);
        const std::wstring table = intake::FromUtf8(c.table);
        std::vector<std::wstring> tableColumns;
        intake::CStatement info(db.Handle(),
                                "SELECT * FROM " + intake::ToUtf8(Quoted(table)) + " LIMIT 0");
        for (int column = 0; column < info.ColumnCount(); ++column) {
            tableColumns.push_back(info.ColumnName(column));
        }
        std::map<std::wstring, CDbValue> values;
        const auto columns = ColumnBindings(probe);
        for (size_t i = 0; i < columns.size(); ++i) {
            values[columns[i].name] = Expected(c, columns[i], i);
        }
        for (const auto& [name, value] : c.fixed) {
            values[intake::FromUtf8(name)] = value;
        }
        std::wstring names, markers;
        std::map<std::wstring, CDbValue> params;
        for (const auto& column : tableColumns) {
            const auto v = values.find(column);
            if (v == values.end()) {
                continue;
            }
            const std::wstring marker = L"v" + std::to_wstring(params.size());
            names += (names.empty() ? L"" : L", ") + Quoted(column);
            markers += (markers.empty() ? L":" : L", :") + marker;
            params[marker] = v->second;
        }
        db.Execute(L"INSERT INTO " + Quoted(table) + L" (" + names + L") VALUES (" + markers + L")",
                   params);
        if (*c.otherRows) {
            db.Execute(intake::FromUtf8(c.otherRows));
        }
    }

    std::vector<SetCase> Cases() {
        return {
            {"CProjectSet",
             Db::Project,
             "Project",
             Reach::Project,
             kOpend,
             true,
             false,
             {},
             "",
             Probe<CProjectSet>([](CProjectSet& s) { return s.OpenSet(); },
                                [](CProjectSet& s) -> Columns {
                                    return {COLUMN(Long, ProjectID), COLUMN(Text, ProjectName),
                                            COLUMN(Text, Description), COLUMN(Long, ProcessCounter),
                                            COLUMN(Long, StepCounter)};
                                })},
            {"CProcessSet",
             Db::Project,
             "Process",
             Reach::Project,
             kOpend,
             true,
             false,
             {},
             "",
             Probe<CProcessSet>([](CProcessSet& s) { return s.OpenSet(); },
                                [](CProcessSet& s) -> Columns {
                                    return {COLUMN(Long, ProcessID),
                                            COLUMN(Text, Description),
                                            COLUMN(Long, FinalProductMaterialID),
                                            COLUMN(Long, KeyRawMaterialID),
                                            COLUMN(Text, ProcessName),
                                            COLUMN(Text, ProcessVersionName),
                                            COLUMN(Long, OutputUOMSetID),
                                            COLUMN(DateTime, StartDateTime)};
                                })},
            {"CProcessToProjectSet",
             Db::Project,
             "Process-To-Project",
             Reach::Project,
             kOpend,
             true,
             false,
             {},
             "",
             Probe<CProcessToProjectSet>([](CProcessToProjectSet& s) { return s.OpenSet(); },
                                         [](CProcessToProjectSet& s) -> Columns {
                                             return {COLUMN(Long, ProjectID),
                                                     COLUMN(Long, ProcessID),
                                                     COLUMN(Text, ProcessName),
                                                     COLUMN(Text, ProcessVersionName)};
                                         })},
            {"CCommentTypeSet",
             Db::Project,
             "TblCommentLibrary",
             Reach::Project,
             kOpened,
             true,
             false,
             {},
             "",
             Probe<CCommentTypeSet>([](CCommentTypeSet& s) { return s.OpenSet(); },
                                    [](CCommentTypeSet& s) -> Columns {
                                        return {COLUMN(Long, CommentTypeID),
                                                COLUMN(Text, Description), COLUMN(Bool, Default)};
                                    })},
            {"CProcessCommentDataSet",
             Db::Project,
             "TblProcessCommentData",
             Reach::Project,
             kOpened,
             true,
             false,
             {{"ProcessID", int64_t{3}}, {"CommentTypeID", int64_t{5}}},
             "",
             Probe<CProcessCommentDataSet>(
                 [](CProcessCommentDataSet& s) { return s.OpenSet(3, 5); },
                 [](CProcessCommentDataSet& s) -> Columns {
                     return {COLUMN(Long, ProcessID), COLUMN(Long, CommentTypeID),
                             COLUMN(Text, CommentRTF), COLUMN(Text, CommentText)};
                 })},
            {"CQryTblCommentDataForCommentTypeSet",
             Db::Step,
             "TblCommentData",
             Reach::Step,
             kOpened,
             true,
             true,
             {{"CommentTypeID", int64_t{5}}},
             "",
             Probe<CQryTblCommentDataForCommentTypeSet>(
                 [](CQryTblCommentDataForCommentTypeSet& s) { return s.OpenSet(kStepID, 5); },
                 [](CQryTblCommentDataForCommentTypeSet& s) -> Columns {
                     return {COLUMN(Long, CommentTypeID), COLUMN(Text, CommentRTF),
                             COLUMN(Text, CommentText)};
                 })},
            {"CStepSet",
             Db::Step,
             "Step",
             Reach::Step,
             kOpened,
             true,
             false,
             {},
             "",
             Probe<CStepSet>([](CStepSet& s) { return s.OpenSet(kStepID); },
                             [](CStepSet& s) -> Columns {
                                 return {COLUMN(Double, BatchSize),
                                         COLUMN(Bool, CleaningFlag),
                                         COLUMN(Text, Description),
                                         COLUMN(Double, II2ProductFactor),
                                         COLUMN(Double, II3Productfactor),
                                         COLUMN(Long, InputIntermediate2ID),
                                         COLUMN(Long, InputIntermediate3ID),
                                         COLUMN(Long, KeyInputIntermediateID),
                                         COLUMN(Long, KeyOutputIntermediateID),
                                         COLUMN(Double, OI2ProductFactor),
                                         COLUMN(Double, OI3Productfactor),
                                         COLUMN(Long, OutputIntermediate2ID),
                                         COLUMN(Long, OutputIntermediate3ID),
                                         COLUMN(Long, PlantID),
                                         COLUMN(Double, PotentialBatchSize),
                                         COLUMN(Double, ProductFactor),
                                         COLUMN(Double, ReadDataTime),
                                         COLUMN(Double, ScaleFactor),
                                         COLUMN(Double, SimulationTime),
                                         COLUMN(Long, StepID),
                                         COLUMN(Text, StepName),
                                         COLUMN(Text, StepVersionName),
                                         COLUMN(Text, VisioDocument),
                                         COLUMN(Double, AverageBatchTime),
                                         COLUMN(Double, AverageCycleTime),
                                         COLUMN(Text, BatchSizeBase),
                                         COLUMN(Double, CampaignTime),
                                         COLUMN(Double, ProductYield),
                                         COLUMN(Text, ReactionText),
                                         COLUMN(Double, BatchSizeMW),
                                         COLUMN(DateTime, StartDateTime),
                                         COLUMN(Long, InputUOMSetID),
                                         COLUMN(Text, OperatingInstructionsTemplateName),
                                         COLUMN(Text, OperatingInstructionsTemplatePath),
                                         COLUMN(Long, OutputUOMSetID),
                                         COLUMN(Double, OriginalBatchSize),
                                         COLUMN(Double, MinimumBatchSize),
                                         COLUMN(Bool, ExcludeGasPhase),
                                         COLUMN(Bool, ExcludeGasPhaseFromKeyOutput),
                                         COLUMN(Long, ActivityCoefficientModel)};
                             })},
            {"CProjectStepSet",
             Db::Project,
             "ProjectStep",
             Reach::Project,
             kOpened,
             true,
             false,
             {},
             "",
             Probe<CProjectStepSet>([](CProjectStepSet& s) { return s.OpenSet(); },
                                    [](CProjectStepSet& s) -> Columns {
                                        return {COLUMN(Long, StepID), COLUMN(Text, StepName)};
                                    })},
            {"CQueryStepInProjectSet",
             Db::Project,
             "Step-To-Process",
             Reach::Project,
             kOpened,
             false,
             false,
             {{"ProcessID", int64_t{3}}, {"ProjectID", int64_t{9}}},
             R"(INSERT INTO "Process-To-Project" ("ProjectID", "ProcessID") VALUES (9, 3))",
             Probe<CQueryStepInProjectSet>([](CQueryStepInProjectSet& s) { return s.OpenSet(); },
                                           [](CQueryStepInProjectSet& s) -> Columns {
                                               return {COLUMN(Long, StepID),
                                                       COLUMN(Text, StepName),
                                                       COLUMN(Long, ProcessID),
                                                       COLUMN(Text, ProcessName),
                                                       COLUMN(Text, ProcessVersionName),
                                                       COLUMN(Long, ProjectID)};
                                           })},
            {"CQryStepByStepAndProcessIDSet",
             Db::Project,
             "Step-To-Process",
             Reach::Project,
             kOpend,
             true,
             false,
             {{"StepID", int64_t{6}}, {"ProcessID", int64_t{3}}},
             "",
             Probe<CQryStepByStepAndProcessIDSet>(
                 [](CQryStepByStepAndProcessIDSet& s) { return s.OpenSet(6, 3); },
                 [](CQryStepByStepAndProcessIDSet& s) -> Columns {
                     return {COLUMN(Text, ProcessName), COLUMN(Text, ProcessVersionName),
                             COLUMN(Text, StepName),    COLUMN(Text, StepVersionName),
                             COLUMN(Long, ProcessID),   COLUMN(Long, StepID),
                             COLUMN(Long, StepOrder)};
                 })},
            {"CStepToProcessSet",
             Db::Project,
             "Step-To-Process",
             Reach::Project,
             kOpened,
             true,
             false,
             {{"StepID", int64_t{6}}},
             "",
             Probe<CStepToProcessSet>(
                 [](CStepToProcessSet& s) { return s.OpenSet(6); },
                 [](CStepToProcessSet& s) -> Columns {
                     return {COLUMN(Long, ProcessID),          COLUMN(Text, ProcessName),
                             COLUMN(Text, ProcessVersionName), COLUMN(Long, StepID),
                             COLUMN(Text, StepName),           COLUMN(Text, StepVersionName),
                             COLUMN(Long, StepOrder)};
                 })},
            {"CStepInProcessSet",
             Db::Project,
             "Step-To-Process",
             Reach::Project,
             kOpend,
             true,
             false,
             {{"ProcessID", int64_t{3}}},
             "",
             Probe<CStepInProcessSet>([](CStepInProcessSet& s) { return s.OpenSet(3); },
                                      [](CStepInProcessSet& s) -> Columns {
                                          return {COLUMN(Long, StepOrder), COLUMN(Long, StepID),
                                                  COLUMN(Text, StepName),
                                                  COLUMN(Text, StepVersionName)};
                                      })},
            {"CPlantToProjectSet",
             Db::Equipment,
             "Plant-To-Project",
             Reach::Own,
             kNone,
             true,
             false,
             {},
             "",
             Probe<CPlantToProjectSet>([](CPlantToProjectSet& s) { return s.OpenSet(); },
                                       [](CPlantToProjectSet& s) -> Columns {
                                           return {COLUMN(Long, PlantID), COLUMN(Long, ProjectID),
                                                   COLUMN(Text, PlantName)};
                                       })},
            {"CUnitProcedureSet",
             Db::Step,
             "UnitProcedure",
             Reach::Step,
             kOpened,
             true,
             false,
             {},
             "",
             Probe<CUnitProcedureSet>([](CUnitProcedureSet& s) { return s.OpenSet(kStepID); },
                                      [](CUnitProcedureSet& s) -> Columns {
                                          return {COLUMN(Long, UnitProcedureID),
                                                  COLUMN(Text, UnitProcedureName),
                                                  COLUMN(Long, PrimaryEquipmentID)};
                                      })},
            {"CUnitProcedureToStepSet",
             Db::Step,
             "UnitProcedure-To-Step",
             Reach::Step,
             kOpened,
             true,
             false,
             {},
             "",
             Probe<CUnitProcedureToStepSet>(
                 [](CUnitProcedureToStepSet& s) { return s.OpenSet(kStepID); },
                 [](CUnitProcedureToStepSet& s) -> Columns {
                     return {COLUMN(Long, StepID), COLUMN(Long, UnitProcedureID)};
                 })},
            {"COperationSet",
             Db::Step,
             "Operation",
             Reach::Step,
             kOpend,
             true,
             false,
             {{"OperationID", int64_t{4}}},
             "",
             Probe<COperationSet>([](COperationSet& s) { return s.OpenSet(kStepID, 4); },
                                  [](COperationSet& s) -> Columns {
                                      return {COLUMN(Long, OperationID),
                                              COLUMN(Long, OperationTypeID),
                                              COLUMN(Long, ModelTypeID),
                                              COLUMN(Text, VantrelLabel),
                                              COLUMN(Text, RecipeText),
                                              COLUMN(Text, UserComments),
                                              COLUMN(Text, SafetyNote),
                                              COLUMN(Long, OperationSequenceNumber),
                                              COLUMN(Long, UnitProcedureSequenceNumber)};
                                  })},
            {"COperationToUPSet",
             Db::Step,
             "Operation-To-UnitProcedure",
             Reach::Step,
             kOpened,
             true,
             false,
             {},
             "",
             Probe<COperationToUPSet>([](COperationToUPSet& s) { return s.OpenSet(kStepID); },
                                      [](COperationToUPSet& s) -> Columns {
                                          return {COLUMN(Long, StepID),
                                                  COLUMN(Long, UnitProcedureID),
                                                  COLUMN(Long, OperationID)};
                                      })},
            {"CCellTypeSet",
             Db::Step,
             "CellType",
             Reach::Step,
             kOpened,
             true,
             false,
             {},
             "",
             Probe<CCellTypeSet>(
                 [](CCellTypeSet& s) { return s.OpenSet(kStepID); },
                 [](CCellTypeSet& s) -> Columns {
                     return {COLUMN(Long, ID), COLUMN(Long, CellID), COLUMN(Text, CellPhase)};
                 })},
            {"CQueryTblFieldDataSet",
             Db::Step,
             "TblFieldData",
             Reach::Step,
             kOpend,
             true,
             false,
             {{"GroupID", int64_t{2}}, {"FieldTypeID", int64_t{1}}},
             "",
             Probe<CQueryTblFieldDataSet>(
                 [](CQueryTblFieldDataSet& s) { return s.OpenSet(kStepID, 2, 1); },
                 [](CQueryTblFieldDataSet& s) -> Columns {
                     return {COLUMN(Long, FieldID),       COLUMN(Long, GroupID),
                             COLUMN(Long, SubGroupIndex), COLUMN(Long, FieldTypeID),
                             COLUMN(Double, DoubleValue), COLUMN(Long, LongValue),
                             COLUMN(Text, UOM),           COLUMN(Text, StringValue)};
                 })},
            {"CTblFieldCell",
             Db::Step,
             "TblFieldData",
             Reach::Given,
             kNone,
             true,
             false,
             {{"LongValue", int64_t{8}}, {"FieldTypeID", int64_t{1}}},
             "",
             Probe<CTblFieldCell>([this](CTblFieldCell& s) { return s.OpenSet(given, 8); },
                                  [](CTblFieldCell& s) -> Columns {
                                      return {
                                          COLUMN(Long, OperationID), COLUMN(Long, FieldID),
                                          COLUMN(Long, GroupID),     COLUMN(Long, SubGroupIndex),
                                          COLUMN(Long, FieldTypeID), COLUMN(Double, DoubleValue),
                                          COLUMN(Long, LongValue),   COLUMN(Text, UOM),
                                          COLUMN(Text, StringValue)};
                                  })},
            {"CTblFieldMaterial",
             Db::Step,
             "TblFieldData",
             Reach::Given,
             kNone,
             true,
             false,
             {{"LongValue", int64_t{8}}, {"FieldTypeID", int64_t{2}}},
             "",
             Probe<CTblFieldMaterial>(
                 [this](CTblFieldMaterial& s) { return s.OpenSet(given, 8); },
                 [](CTblFieldMaterial& s) -> Columns {
                     return {COLUMN(Long, OperationID), COLUMN(Long, FieldID),
                             COLUMN(Long, GroupID),     COLUMN(Long, SubGroupIndex),
                             COLUMN(Long, FieldTypeID), COLUMN(Double, DoubleValue),
                             COLUMN(Long, LongValue),   COLUMN(Text, UOM),
                             COLUMN(Text, StringValue)};
                 })},
            {"COperationLibrarySet",
             Db::Project,
             "OperationsLibrary",
             Reach::Project,
             kOpened,
             true,
             false,
             {},
             "",
             Probe<COperationLibrarySet>([](COperationLibrarySet& s) { return s.OpenSet(); },
                                         [](COperationLibrarySet& s) -> Columns {
                                             return {COLUMN(Long, OperationTypeID),
                                                     COLUMN(Text, OperationTypeName),
                                                     COLUMN(Text, OperationDefaultLabel)};
                                         })},
            {"CEquipmentSet",
             Db::Equipment,
             "EquipmentActual",
             Reach::Own,
             kOpend,
             true,
             false,
             {},
             "",
             Probe<CEquipmentSet>([](CEquipmentSet& s) { return s.OpenSet(); },
                                  [](CEquipmentSet& s) -> Columns {
                                      return {COLUMN(Long, ActualEquipID),
                                              COLUMN(Text, KZTag),
                                              COLUMN(Long, EquipClassID),
                                              COLUMN(Text, ClassName),
                                              COLUMN(Text, EquipmentType),
                                              Column{Kind::Long, "Detail-ID", &s.m_DetailID},
                                              COLUMN(Text, CompanyEquipName),
                                              COLUMN(Text, Site),
                                              COLUMN(Text, Plant),
                                              COLUMN(Text, Area),
                                              COLUMN(Text, Building),
                                              COLUMN(Double, OperatingCost),
                                              COLUMN(Text, OpCostUOM)};
                                  })},
            {"CQueryEquipmentForCategory",
             Db::Equipment,
             "EquipmentActual",
             Reach::Own,
             kNone,
             false,
             false,
             {{"ActualEquipID", int64_t{4}}},
             R"(INSERT INTO "EquipmentCategory" ("Category", "ActualEquipID") VALUES ('TransferList', 4))",
             Probe<CQueryEquipmentForCategory>(
                 [](CQueryEquipmentForCategory& s) { return s.OpenSet(L"TransferList"); },
                 [](CQueryEquipmentForCategory& s) -> Columns {
                     return {COLUMN(Text, KZTag), COLUMN(Long, ActualEquipID)};
                 })},
        };
    }
};

TEST_P(RecordSetContractTest, TheTableHoldsEveryRecordSet) {
    EXPECT_EQ(Cases().size(), 24u);
}

TEST_P(RecordSetContractTest, ColumnsAreBoundInOrderToTheirMembersAndStartEmpty) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto probe = c.make(ctx);
        const Columns expected = probe->Expected();
        const auto bindings = probe->Bindings();
        ASSERT_GE(bindings.size(), expected.size());
        for (size_t i = 0; i < bindings.size(); ++i) {
            if (i < expected.size()) {
                EXPECT_FALSE(bindings[i].isParam);
                EXPECT_EQ(intake::ToUtf8(bindings[i].name), expected[i].name);
                EXPECT_EQ(bindings[i].kind, expected[i].kind) << expected[i].name;
                EXPECT_EQ(bindings[i].member, expected[i].member) << expected[i].name;
            } else {
                EXPECT_TRUE(bindings[i].isParam) << intake::ToUtf8(bindings[i].name);
            }
            const CDbValue v = MemberValue(bindings[i]);
            const CDbValue empty =
                bindings[i].kind == Kind::Text ? CDbValue{std::wstring()}
                : bindings[i].kind == Kind::Double || bindings[i].kind == Kind::DateTime
                    ? CDbValue{0.0}
                    : CDbValue{int64_t{0}};
            EXPECT_EQ(v, empty) << intake::ToUtf8(bindings[i].name);
        }
    }
}

TEST_P(RecordSetContractTest, ReadsTheRowWrittenWithSql) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto probe = c.make(ctx);
        EmptyTable(c);
        WriteRow(c, *probe);
        ASSERT_TRUE(probe->Open());
        ASSERT_FALSE(probe->Set().IsEOF());
        const auto columns = ColumnBindings(*probe);
        for (size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(MemberValue(columns[i]), Expected(c, columns[i], i))
                << intake::ToUtf8(columns[i].name);
        }
        probe->Set().MoveNext();
        EXPECT_TRUE(probe->Set().IsEOF());
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_P(RecordSetContractTest, WritesTheRowAddedThroughTheSet) {
    int base = 100; // keys differ between the sets that share a table
    for (const auto& c : Cases()) {
        base += 100;
        if (!c.writable) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const auto probe = c.make(ctx);
        ASSERT_TRUE(probe->Open());
        CIntakeRecordset& set = probe->Set();
        const auto columns = ColumnBindings(*probe);
        ASSERT_TRUE(set.Guard([&] {
            set.AddNew();
            for (size_t i = 0; i < columns.size(); ++i) {
                SetMember(columns[i], Sample(columns[i].kind, i, base));
            }
            set.Update();
        }));
        set.MoveLast();
        const std::wstring table = Quoted(intake::FromUtf8(c.table));
        for (size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(MemberValue(columns[i]), Sample(columns[i].kind, i, base));
            EXPECT_EQ(Value(Connection(c.db), L"SELECT " + Quoted(columns[i].name) + L" FROM " +
                                                  table + L" ORDER BY _rowid_ DESC LIMIT 1"),
                      Sample(columns[i].kind, i, base))
                << intake::ToUtf8(columns[i].name);
        }
        set.CloseSet();
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_P(RecordSetContractTest, OpenOnAnOpenSetAnswersAtOnce) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto probe = c.make(ctx);
        EmptyTable(c);
        ASSERT_TRUE(probe->Open());
        EXPECT_TRUE(probe->Set().IsEOF());
        WriteRow(c, *probe);
        ASSERT_TRUE(probe->Open());
        EXPECT_TRUE(probe->Set().IsOpen());
        // Only the comment query reads its rows again; the others still hold none.
        EXPECT_EQ(probe->Set().IsEOF(), !c.rereadsWhenOpen);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_P(RecordSetContractTest, NoConnectionFromTheSessionFailsWithoutAMessage) {
    for (const auto& c : Cases()) {
        if (c.reach == Reach::Own) {
            continue;
        }
        SCOPED_TRACE(c.name);
        host.ProjectDB = c.reach == Reach::Project ? nullptr : &project;
        SetStepConnection(c.reach == Reach::Step ? nullptr : &step);
        given = c.reach == Reach::Given ? nullptr : &step;
        const auto probe = c.make(ctx);
        EXPECT_FALSE(probe->Open());
        EXPECT_FALSE(probe->Set().IsOpen());
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_P(RecordSetContractTest, AClosedConnectionGivesTheSetsNotOpenText) {
    for (const auto& c : Cases()) {
        if (c.reach == Reach::Own) {
            continue;
        }
        SCOPED_TRACE(c.name);
        messages.Clear();
        host.ProjectDB = c.reach == Reach::Project ? &closed : &project;
        SetStepConnection(c.reach == Reach::Step ? &closed : &step);
        given = c.reach == Reach::Given ? &closed : &step;
        const auto probe = c.make(ctx);
        EXPECT_FALSE(probe->Open());
        EXPECT_FALSE(probe->Set().IsOpen());
        EXPECT_TRUE(messages.Messages().empty()); // the caller shows what the set kept
        ShowFailure(ctx, probe->Set());
        const std::vector<std::wstring> shown =
            c.notOpen.empty() ? std::vector<std::wstring>{} : std::vector{c.notOpen};
        EXPECT_EQ(messages.Texts(), shown);
    }
}

TEST_P(RecordSetContractTest, AMissingEquipmentFileGivesTheErrorAndReleasesTheConnection) {
    host.EquipDBFile = dir.WFile("missing.db");
    for (const auto& c : Cases()) {
        if (c.reach != Reach::Own) {
            continue;
        }
        SCOPED_TRACE(c.name);
        messages.Clear();
        const auto probe = c.make(ctx);
        EXPECT_FALSE(probe->Open());
        EXPECT_FALSE(probe->Set().IsOpen());
        EXPECT_EQ(probe->Set().m_pDatabase, nullptr);
        EXPECT_TRUE(messages.Messages().empty());
        ShowFailure(ctx, probe->Set());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_FALSE(messages.Texts()[0].empty());
    }
}

INTAKE_ON_BOTH_ENGINES(RecordSetContractTest);

} // namespace
