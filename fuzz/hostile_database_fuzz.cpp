// Database files with hostile contents, opened through the project's own record sets: the input
// changes a copy of the sample project (values of the wrong type, huge texts, nulls, integers and
// reals beyond every limit, stored queries of any text or spoiled with pragmas, engine functions,
// ATTACH, endless recursive WITH and several statements, rows and tables removed), then every
// record set opens on it and walks its rows. Each either reads or fails with a message; none may
// crash, overflow or leak, and no spoiled query may leave a file behind.

#include "IntakeSchema.h"
#include "SampleProject.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "intake/MaterialSet.h"
#include "intake/MixtureSet.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "intake/ui/MessageBox.h"
#include "records/CellTypeSet.h"
#include "records/CommentTypeSet.h"
#include "records/EquipmentSet.h"
#include "records/IntakeRecordset.h"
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
#include "records/UnitProcedureSet.h"
#include "units/DefaultUOMSet.h"
#include "units/UOMSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using intake::CDbValue;

// Answers a message at once with No, so that a record set reporting a failure does not wait for a
// user.
struct CQuiet : intake::ui::IMessageHandler {
    intake::ui::MessageAnswer OnMessage(const std::wstring&, intake::ui::MessageStyle) override {
        return intake::ui::MessageAnswer::No;
    }
};

class CManager : public CSessionHubMngr {
public:
    int GetCalledFromVantrel() override { return 1; }
};

constexpr int32_t kStep = 1;
// The order matters: LLVMFuzzerTestOneInput opens entries 0 and 3 as the project and step
// databases and hands the paths of 1 and 2 to the host.
const char* const kFiles[] = {"Project.db", "Materials.db", "Equipment.db", "STEP_1.WC"};

// The sample project, made once; each input starts from a fresh copy of its files.
struct CPristine {
    fs::path dir, work;
    std::vector<std::string> files;
    CPristine() {
        // The process id keeps fuzzers running side by side out of each other's files; remove_all
        // then clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("intake-hostile-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        intake::CreateSampleProject(intake::FromUtf8((dir / "sample").string()), L"", false);
        for (const char* name : kFiles) {
            // The bytes stay in memory, so that restoring the files for an input is a plain write
            // and the costly creation of the project happens once.
            std::ifstream in(dir / "sample" / name, std::ios::binary);
            files.emplace_back(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
        work = dir / "work";
        fs::create_directories(work);
    }
    ~CPristine() { fs::remove_all(dir); }
};

// Reads the input from the front, as bytes, numbers and texts.
class CInput {
public:
    CInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    // Past the end it returns 0, so a choice begun on the last byte still completes, taking the
    // first option of whatever is chosen next.
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::wstring Text() {
        const size_t length = std::min<size_t>(Byte(), m_size - std::min(m_at, m_size));
        const std::string bytes(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return intake::FromUtf8(bytes);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// One byte picks the kind of value. The integers 2147483648 and -2147483649 lie just one outside
// the 32-bit range, 2147483647.5 just above its top, and 70000 characters exceed what a 16-bit
// length can hold. Byte 27 gives 27 % 14 = 13, which takes the text from the input itself.
CDbValue HostileValue(CInput& in) {
    switch (in.Byte() % 14) {
    case 0:
        return std::monostate{};
    case 1:
        return std::numeric_limits<int64_t>::max();
    case 2:
        return std::numeric_limits<int64_t>::min();
    case 3:
        return int64_t{2147483648};
    case 4:
        return int64_t{-2147483649};
    case 5:
        return 1e300;
    case 6:
        return -1e300;
    case 7:
        return std::numeric_limits<double>::infinity();
    case 8:
        return 2147483647.5;
    case 9:
        return std::wstring(70000, L'x');
    case 10:
        return std::wstring();
    case 11:
        return std::wstring(L"not a number");
    case 12:
        return int64_t{-1};
    default:
        return in.Text();
    }
}

// Collects the whole first column before returning, so the statement is gone when the caller
// alters the database; SQLite refuses to drop a table while a read is still pending.
std::vector<std::wstring> Names(intake::CDatabase& db, const std::string& sql) {
    std::vector<std::wstring> names;
    intake::CStatement statement(db.Handle(), sql);
    while (statement.Step()) {
        names.push_back(std::get<std::wstring>(statement.Column(0)));
    }
    return names;
}

// What a spoiled stored query holds; %W stands for the work folder, where a pragma or an ATTACH
// that ran would leave its file.
const wchar_t* const kSpoilers[] = {
    L"PRAGMA query_only = 1",
    L"PRAGMA cipher_default_use_hmac = OFF",
    L"PRAGMA cipher_profile = '%W/profile.log'",
    L"PRAGMA writable_schema = 1",
    L"SELECT length(rtreenode(2, x'0000ffff')), 0, 0",
    L"SELECT hex(fts3_tokenizer('simple'))",
    L"SELECT load_extension('%W/x.so')",
    L"SELECT randomblob(1000000000)",
    L"ATTACH DATABASE '%W/evil.db' AS evil",
    L"DETACH DATABASE main",
    L"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x FROM n WHERE x = 0",
    L"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x, x, x FROM n",
    L"DELETE FROM \"Step-To-Process\"",
    L"CREATE TABLE \"%W/t\" (x)",
};

// The files a spoiled query would make if it ran.
const char* const kLeftByASpoiler[] = {"profile.log", "evil.db"};

std::wstring Spoiler(CInput& in, const std::wstring& work) {
    std::wstring text = kSpoilers[in.Byte() % std::size(kSpoilers)];
    for (size_t at = text.find(L"%W"); at != std::wstring::npos; at = text.find(L"%W", at)) {
        text.replace(at, 2, work);
        at += work.size();
    }
    return text;
}

// One change to one of the files, chosen by the input; the engine's refusals are ignored.
void Change(intake::CDatabase& db, CInput& in, const std::wstring& work) {
    const auto tables =
        Names(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    if (tables.empty()) {
        return;
    }
    const std::wstring table = tables[in.Byte() % tables.size()];
    const std::string quoted = intake::QuoteIdentifier(table);
    try {
        switch (in.Byte() % 7) {
        case 0:
        case 1: {
            const auto columns = Names(db, "SELECT name FROM pragma_table_info(" +
                                               intake::ToUtf8(L"'" + table + L"'") + ")");
            if (!columns.empty()) {
                const std::wstring column = columns[in.Byte() % columns.size()];
                db.Execute(L"UPDATE " + intake::FromUtf8(quoted) + L" SET " +
                               intake::FromUtf8(intake::QuoteIdentifier(column)) + L" = :v",
                           {{L"v", HostileValue(in)}});
            }
            break;
        }
        case 2:
            db.Execute(L"DROP TABLE " + intake::FromUtf8(quoted));
            break;
        case 3:
            db.Execute(L"DELETE FROM " + intake::FromUtf8(quoted));
            break;
        case 4:
            db.Execute(L"INSERT INTO " + intake::FromUtf8(quoted) + L" DEFAULT VALUES");
            break;
        case 5: {
            const auto queries = Names(db, "SELECT Name FROM StoredQuery ORDER BY Name");
            if (!queries.empty()) {
                db.Execute(L"UPDATE StoredQuery SET Sql = :s WHERE Name = :n",
                           {{L"s", in.Text()}, {L"n", queries[in.Byte() % queries.size()]}});
            }
            break;
        }
        default: {
            // The spoiler alone, or after or before the query as a statement of its own, or in
            // a compound with it.
            const auto queries = Names(db, "SELECT Name FROM StoredQuery ORDER BY Name");
            if (!queries.empty()) {
                const std::wstring name = queries[in.Byte() % queries.size()];
                const std::wstring spoiler = Spoiler(in, work);
                const wchar_t* const joins[] = {L"", L"; ", L";\n-- note\n", L" UNION ALL "};
                const std::wstring join = joins[in.Byte() % std::size(joins)];
                const int64_t order = join.empty() ? 0 : 1 + in.Byte() % 2;
                db.Execute(L"UPDATE StoredQuery SET Sql = CASE :o WHEN 0 THEN :s WHEN 1 THEN "
                           L"Sql || :j || :s ELSE :s || :j || Sql END WHERE Name = :n",
                           {{L"s", spoiler}, {L"j", join}, {L"o", order}, {L"n", name}});
            }
        }
        }
    } catch (const intake::CDbError&) {
    }
}

// Opens the set and reads every row (up to a bound), as the editors do.
template <typename Set, typename... Args>
void Walk(const intake::CIntakeContext& ctx, Args... args) {
    Set set(ctx);
    if (!set.OpenSet(args...)) {
        return;
    }
    for (int row = 0; row < 1000 && !set.IsEOF(); ++row) {
        if (!set.Guard([&] { set.MoveNext(); })) {
            break;
        }
    }
    set.CloseSet();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CPristine pristine;
    static CQuiet quiet;
    intake::ui::SetMessageHandler(&quiet);
    std::vector<std::wstring> paths;
    for (size_t f = 0; f < std::size(kFiles); ++f) {
        const fs::path path = pristine.work / kFiles[f];
        std::ofstream(path, std::ios::binary | std::ios::trunc) << pristine.files[f];
        paths.push_back(intake::FromUtf8(path.string()));
    }
    CInput in(data, size);
    {
        intake::CDatabase files[std::size(kFiles)];
        for (size_t f = 0; f < std::size(kFiles); ++f) {
            files[f].OpenFile(paths[f], L"");
        }
        for (int changes = 0; changes < 16 && !in.Empty(); ++changes) {
            Change(files[in.Byte() % std::size(kFiles)], in,
                   intake::FromUtf8(pristine.work.string()));
        }
    }

    intake::CDatabase project, step;
    try {
        project.OpenFile(paths[0], L"");
        step.OpenFile(paths[3], L"");
    } catch (const intake::CDbError&) {
        return 0;
    }
    HostApp host;
    CManager manager;
    host.ProjectDB = &project;
    host.ProjectDirectory = intake::FromUtf8(pristine.work.string());
    host.MaterialsDBFile = paths[1];
    host.EquipDBFile = paths[2];
    host.CurrentProjectID = intake::kSampleProjectID;
    host.StepRegistry.Append(kStep, &step, paths[3]);
    HostApp* previousHost = HostApp::Install(&host);
    CSessionHubMngr* previousManager = CSessionHubMngr::Install(&manager);
    const intake::CIntakeContext ctx(&host, &manager);

    Walk<CProjectSet>(ctx);
    Walk<CProcessSet>(ctx);
    Walk<CProcessToProjectSet>(ctx);
    Walk<CCommentTypeSet>(ctx);
    Walk<CProcessCommentDataSet>(ctx, 1, 1);
    Walk<CQryTblCommentDataForCommentTypeSet>(ctx, kStep, -1);
    Walk<CProjectStepSet>(ctx);
    Walk<CQueryStepInProjectSet>(ctx);
    Walk<CQryStepByStepAndProcessIDSet>(ctx, kStep, 1);
    Walk<CStepInProcessSet>(ctx, 1);
    Walk<CStepToProcessSet>(ctx, kStep);
    Walk<CStepSet>(ctx, kStep);
    Walk<CPlantToProjectSet>(ctx);
    Walk<COperationLibrarySet>(ctx);
    Walk<COperationSet>(ctx, kStep, 1);
    Walk<COperationToUPSet>(ctx, kStep);
    Walk<CUnitProcedureSet>(ctx, kStep);
    Walk<CCellTypeSet>(ctx, kStep);
    Walk<CQueryTblFieldDataSet>(ctx, kStep, 1, 1);
    Walk<CEquipmentSet>(ctx);
    Walk<CQueryEquipmentForCategory>(ctx, std::wstring(L"Reactor"));
    Walk<CDefaultUOMSet>(ctx);
    Walk<CUOMSet>(ctx);
    {
        CTblFieldCell cells(ctx);
        if (cells.OpenSet(&step, 1)) {
            cells.CloseSet();
        }
        CMixtureSet mixture;
        if (mixture.OpenSet(-1)) {
            try {
                for (int row = 0; row < 1000 && !mixture.IsEOF(); ++row) {
                    mixture.MoveNext();
                }
            } catch (const intake::CDbError&) {
            }
        }
    }
    CMaterialSet* materials = CMaterialSet::Instance();
    if (materials->OpenSet(-1, L"")) {
        for (int row = 0; row < 1000 && !materials->IsEOF(); ++row) {
            materials->MoveNext();
        }
    }
    materials->Destroy();
    for (const char* left : kLeftByASpoiler) {
        if (fs::exists(pristine.work / left)) {
            std::abort(); // a spoiled stored query ran
        }
    }

    CSessionHubMngr::Install(previousManager);
    HostApp::Install(previousHost);
    return 0;
}
