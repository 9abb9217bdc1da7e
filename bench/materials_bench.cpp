// The material service on generated materials databases of 20 property rows per material (the
// sixteen the service reads and four others), each measured beside the fairest plain-code
// baseline doing the same work with prepared statements of the bare engine:
//
//   BM_OpenSet/ours/N        CMaterialSet::OpenSet(-1) of N materials
//   BM_OpenSet/baseline/N    two prepared scans (common rows, then property rows, matched by
//                            a hash of identifiers) into plain field structs
//   BM_FindFirst/ours        CMaterialSet::FindFirst on a name, 100 000 materials loaded
//   BM_FindFirst/baseline    the indexed select of that name, its row and properties
//   BM_Update/ours           Edit, one member changed, Update (one material, 100 000 on file)
//   BM_Update/baseline       one transaction: the common row and its sixteen property rows
//   BM_Delete/ours           CMaterialSet::Delete of one material's properties
//   BM_Delete/baseline       one transaction with the same DELETE
//
// Repetitions of all benchmarks are interleaved at random (main below) and reported as medians;
// the pairs' ratios are median(ours) / median(baseline). OpenSet's growth is the ratio of its
// medians at 100 000 and 10 000.

#include "BenchMain.h"
#include "BenchMaterialsHost.h"
#include "IntakeSchema.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/MaterialSet.h"
#include "intake/Text.h"
#include "platform/db/SqliteHandle.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kLarge = 100000;
// These identifiers are spelled out again in kPropertySql and in the DELETE of BM_DeleteBaseline,
// and ReadProperty and BindProperty handle the same sixteen. A change to the set has to be made in
// all these places, or the two sides of a pair no longer do equal work.
constexpr int kPropertyIDs[] = {30, 467, 466, 4, 5, 6, 7, 8, 3, 22, 468, 13, 9, 10, 11, 12};

// A materials database of `count` materials, each with the sixteen properties the service reads
// and four it does not, written material after material as saves write them.
class CGeneratedMaterials {
public:
    // The process number and the count are both part of the file name, so the two sizes used here,
    // and two runs of the program at once, do not write to the same file.
    explicit CGeneratedMaterials(int count) {
        m_path = (std::filesystem::temp_directory_path() /
                  ("intake-materials-bench-" + std::to_string(::getpid()) + "-" +
                   std::to_string(count) + ".db"))
                     .string();
        // A file left under this name by a run that was cut short would otherwise be in the way of
        // the new database; removing a file that does not exist is not an error.
        std::filesystem::remove(m_path);
        const std::wstring path = intake::FromUtf8(m_path);
        intake::CreateBlankDatabase(intake::SchemaKind::Materials, path, L"");
        intake::CDatabase db;
        db.OpenFile(path, L"");
        const std::wstring n = std::to_wstring(count);
        // One transaction fills both tables, which spares a commit per row. The recursive query
        // counts from 1 to count, so identifiers have no gaps, which PositionOn relies on.
        // Material 7 gets type 1 + 7 % 5 = 3, cost 0.07, property 466 = 25, 467 = 307 K, 468 = 807
        // and 22 = 0.5. Five single selects, eleven text properties and four unread ones make the
        // twenty rows. The union yields them property by property; ORDER BY 1, 2 turns that into
        // material by material.
        db.Execute(
            L"BEGIN;"
            L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            n +
            L") INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID, Alias, "
            L"AvailablePressure, AvailablePressureUOM, AvailableTemperature, "
            L"AvailableTemperatureUOM, CASCode, Class, Comments, CompanyCode, Cost, CostUOM, "
            L"DataSource, Description, MSDSCode, PurchasingCode, SafetyNote, SAPCode, WhoEntered)"
            L" SELECT i, 'MATERIAL ' || i, 1 + i % 5, 'M' || i, 1, 'atm', 25, 'C', i || '-00-0', "
            L"'Solvent', 'Generated for the benchmark', 'CC' || i, i * 0.01, 'USD/kg', NULL, "
            L"'Material number ' || i, 'MSDS-' || i, 'PC-' || i, 'Handle with care', 'SAP-' || i,"
            L" 'bench' FROM n;"
            L"INSERT INTO ActualMaterialProperty (MaterialID, MaterialPropertyID, DoubleValue, "
            L"ValueUOM, TextValue) SELECT * FROM ("
            L"SELECT MaterialID, 30, NULL, NULL, 'C' || MaterialID || 'H' FROM KZMaterial "
            L"UNION ALL SELECT MaterialID, 466, 18 + MaterialID % 200, NULL, NULL FROM KZMaterial "
            L"UNION ALL SELECT MaterialID, 467, 300 + MaterialID % 100, 'K', NULL FROM KZMaterial "
            L"UNION ALL SELECT MaterialID, 468, 800 + MaterialID % 300, 'kg/Cubic m', NULL FROM "
            L"KZMaterial "
            L"UNION ALL SELECT MaterialID, 22, MaterialID % 7 + 0.5, 'stages', NULL FROM "
            L"KZMaterial "
            L"UNION ALL SELECT MaterialID, p.id, NULL, NULL, 'text ' || p.id FROM KZMaterial, "
            L"(SELECT 4 AS id UNION SELECT 5 UNION SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION "
            L"SELECT 3 UNION SELECT 13 UNION SELECT 9 UNION SELECT 10 UNION SELECT 11 UNION "
            L"SELECT 12) AS p "
            L"UNION ALL SELECT MaterialID, p.id, p.id, 'x', NULL FROM KZMaterial, "
            L"(SELECT 100 AS id UNION SELECT 101 UNION SELECT 102 UNION SELECT 103) AS p) "
            L"ORDER BY 1, 2;"
            L"COMMIT;");
    }
    ~CGeneratedMaterials() { std::filesystem::remove(m_path); }
    // The object owns the file on disk: a copy's destructor would remove it while the first object
    // still hands out its path.
    CGeneratedMaterials(const CGeneratedMaterials&) = delete;
    CGeneratedMaterials& operator=(const CGeneratedMaterials&) = delete;

    std::wstring Path() const { return intake::FromUtf8(m_path); }

private:
    std::string m_path;
};

// Generates the file for a count on the first request and returns the same one afterwards, so the
// cost is paid once per size. The map is static, so the files stay until the program ends and are
// removed then. Rows changed by the update and delete benchmarks therefore stay changed for
// whatever runs next on that file.
CGeneratedMaterials& Materials(int count) {
    static std::map<int, std::unique_ptr<CGeneratedMaterials>> made;
    auto& slot = made[count];
    if (!slot) {
        slot = std::make_unique<CGeneratedMaterials>(count);
    }
    return *slot;
}

// A prepared statement of the bare engine, finalized with the object.
class CRaw {
public:
    // The length -1 makes the engine read up to the terminating zero. If preparing fails, the
    // statement stays null, and finalizing null does nothing. A CRaw has to be declared after the
    // CDatabase it uses: locals are destroyed in reverse order, so the statement is finalized
    // before the connection goes away.
    CRaw(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~CRaw() { sqlite3_finalize(m_statement); }
    CRaw(const CRaw&) = delete;
    CRaw& operator=(const CRaw&) = delete;
    // The implicit conversion lets a CRaw be passed straight to the sqlite3 functions; ownership
    // stays with the object.
    operator sqlite3_stmt*() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// The text is fetched before its byte count, since fetching may convert the value and the count
// must be that of the UTF-8 form. SQL NULL comes back as a null pointer and becomes an empty
// string, so the two cannot be told apart afterwards.
std::wstring Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? intake::FromUtf8(
                      {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))})
                : std::wstring();
}

// The engine would return 0.0 for SQL NULL, so the type is looked at first and NULL becomes
// NullDouble. BindProperty tests for the same value to leave a missing number out of the update.
double Number(sqlite3_stmt* statement, int column) {
    return sqlite3_column_type(statement, column) == SQLITE_NULL
               ? NullDouble
               : sqlite3_column_double(statement, column);
}

const wchar_t* TypeName(int typeID) {
    // The first name is a filler that lets the identifier serve as the index: 1 gives PureComp and
    // 5 gives Pseudocomponent. Anything outside 1 to 5, including the 0 read from a NULL column,
    // gives an empty name.
    static const wchar_t* names[] = {L"",     L"PureComp", L"Mixture",
                                     L"Cell", L"Utility",  L"Pseudocomponent"};
    return typeID >= 1 && typeID <= 5 ? names[typeID] : L"";
}

// ReadCommon takes these columns by position, so their order is a contract between the two. There
// is no WHERE clause, which lets the full scan use the text as it is and BM_FindFirstBaseline
// append one.
constexpr const char* kCommonSql =
    "SELECT MaterialID, Alias, AvailablePressure, AvailableTemperature, Class, Cost, CostUOM, "
    "DataSource, Description, MaterialName, MaterialTypeID, AvailablePressureUOM, SafetyNote, "
    "AvailableTemperatureUOM, WhoEntered, CASCode, Comments, CompanyCode, MSDSCode, "
    "PurchasingCode, SAPCode FROM KZMaterial";

// The numbers are positions in the select list of kCommonSql, counted from 0. The statement must
// be standing on a row. Most columns are copied as they are; the type at position 10 is turned
// from its identifier into a name.
void ReadCommon(sqlite3_stmt* statement, CMaterialFields& e) {
    e.MaterialID = sqlite3_column_int(statement, 0);
    e.Alias = Text(statement, 1);
    e.AvailablePressure = Number(statement, 2);
    e.AvailableTemperature = Number(statement, 3);
    e.Class = Text(statement, 4);
    e.Cost = Number(statement, 5);
    e.CostUOM = Text(statement, 6);
    e.DataSource = Text(statement, 7);
    e.Description = Text(statement, 8);
    e.MaterialName = Text(statement, 9);
    e.MaterialType = TypeName(sqlite3_column_int(statement, 10));
    e.AvailablePressureUOM = Text(statement, 11);
    e.SafetyNote = Text(statement, 12);
    e.AvailableTemperatureUOM = Text(statement, 13);
    e.WhoEntered = Text(statement, 14);
    e.CASCode = Text(statement, 15);
    e.Comments = Text(statement, 16);
    e.CompanyCode = Text(statement, 17);
    e.MSDSCode = Text(statement, 18);
    e.PurchasingCode = Text(statement, 19);
    e.SAPCode = Text(statement, 20);
}

// Columns: MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue.
void ReadProperty(sqlite3_stmt* statement, CMaterialFields& e) {
    // Properties that hold plain text only choose their target here and share one assignment after
    // the switch. The numeric ones store their value at once and leave the pointer null, as does
    // an identifier with no case, which changes nothing in the entry.
    std::wstring* text = nullptr;
    switch (sqlite3_column_int(statement, 1)) {
    case 30:
        text = &e.Prop30Text;
        break;
    case 4:
        text = &e.Prop4Text;
        break;
    case 5:
        text = &e.Prop5Text;
        break;
    case 6:
        text = &e.Prop6Text;
        break;
    case 7:
        text = &e.Prop7Text;
        break;
    case 8:
        text = &e.Prop8Text;
        break;
    case 3:
        text = &e.Prop3Text;
        break;
    case 13:
        text = &e.Prop13Text;
        break;
    case 9:
        text = &e.Prop9Text;
        break;
    case 10:
        text = &e.Prop10Text;
        break;
    case 11:
        text = &e.Prop11Text;
        break;
    case 12:
        text = &e.Prop12Text;
        break;
    case 467:
        e.Prop467Value = Number(statement, 2);
        e.Prop467UOM = Text(statement, 3);
        break;
    case 466:
        e.Prop466Value = Number(statement, 2);
        break;
    case 22:
        e.Prop22UOM = Text(statement, 3);
        // The conversion drops the fraction: material 10 has 10 % 7 + 0.5 = 3.5 on file and gets 3
        // here.
        e.Prop22Integer = static_cast<int32_t>(Number(statement, 2));
        break;
    case 468:
        e.Prop468Value = Number(statement, 2);
        e.Prop468UOM = Text(statement, 3);
        break;
    }
    if (text != nullptr) {
        *text = Text(statement, 4);
    }
}

// The text ends in a WHERE clause, so a further condition is added with AND, as
// BM_FindFirstBaseline does. ReadProperty depends on the order of the five columns.
constexpr const char* kPropertySql =
    "SELECT MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue FROM "
    "ActualMaterialProperty WHERE MaterialPropertyID IN (30, 467, 466, 4, 5, 6, 7, 8, 3, 22, "
    "468, 13, 9, 10, 11, 12)";

// Every material: a scan of the common rows, then a scan of the property rows.
std::vector<CMaterialFields> LoadPlain(sqlite3* db) {
    std::vector<CMaterialFields> entries;
    // Maps a MaterialID to its index in entries. An index is kept rather than a pointer because
    // the vector moves its elements when it grows.
    std::unordered_map<int32_t, size_t> positionOf;
    {
        CRaw common(db, kCommonSql);
        while (sqlite3_step(common) == SQLITE_ROW) {
            // The row is read straight into the new element, which avoids building a struct and
            // copying it. The reference is used up before the next emplace_back could move the
            // element.
            ReadCommon(common, entries.emplace_back());
            positionOf.emplace(entries.back().MaterialID, entries.size() - 1);
        }
    }
    CRaw properties(db, kPropertySql);
    while (sqlite3_step(properties) == SQLITE_ROW) {
        const auto at = positionOf.find(sqlite3_column_int(properties, 0));
        // Neither scan asks for an order, so property rows are matched by identifier and may
        // arrive in any sequence. A row whose material is not in the common table is passed over.
        if (at != positionOf.end()) {
            ReadProperty(properties, entries[at->second]);
        }
    }
    return entries;
}

void BM_OpenSetOurs(benchmark::State& state) {
    state.SetLabel("CMaterialSet::OpenSet, materials x ~20 properties, vs two prepared scans");
    state.counters["growth_goal"] = 11.0;
    state.counters["goal"] = 1.5;
    const int count = static_cast<int>(state.range(0));
    CBenchMaterialsHost host(Materials(count).Path());
    CMaterialSet* service = CMaterialSet::Instance();
    for (auto _ : state) {
        if (!service->OpenSet(-1, L"") || service->Entries().Count() != count) {
            state.SkipWithError("OpenSet did not load every material");
        }
        state.PauseTiming();
        service->CloseSet();
        state.ResumeTiming();
    }
}

void BM_OpenSetBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    intake::CDatabase db;
    db.OpenFile(Materials(count).Path(), L"");
    for (auto _ : state) {
        std::vector<CMaterialFields> entries = LoadPlain(intake::SqliteHandle(db));
        if (static_cast<int>(entries.size()) != count) {
            state.SkipWithError("the scans did not give every material");
        }
        state.PauseTiming();
        entries.clear();
        state.ResumeTiming();
    }
}

// Must build the same text as the INSERT in CGeneratedMaterials, or both name searches find
// nothing.
std::wstring NameOf(int64_t i) {
    return L"MATERIAL " + std::to_wstring(i);
}

// The service loaded once for the single-material benchmarks, on the large file.
CMaterialSet& LoadedService() {
    static CBenchMaterialsHost host(Materials(kLarge).Path());
    CMaterialSet* service = CMaterialSet::Instance();
    if (service->Entries().Count() != kLarge) {
        service->OpenSet(-1, L"");
    }
    return *service;
}

void BM_FindFirstOurs(benchmark::State& state) {
    state.SetLabel("FindFirst of one material among 100 000 vs plain SQL");
    state.counters["goal"] = 3.0;
    CMaterialSet& service = LoadedService();
    int64_t i = 0;
    for (auto _ : state) {
        // Spreads the searches over the file in a repeatable way: the rounds ask for 1, 7920,
        // 15839 and so on, and the fourteenth (i = 13) wraps to 102947 % 100000 + 1 = 2948.
        // Because 7919 and 100000 share no factor, each identifier comes up once before any
        // repeats. The 1 in front gives the range 1 to kLarge.
        const int64_t id = 1 + (i++ * 7919) % kLarge;
        // A true result is not enough: the identifier is compared as well, so landing on a
        // different material also counts as a failure.
        if (!service.FindFirst(L"[MaterialName] = \"" + NameOf(id) + L"\"") ||
            service.MaterialID != id) {
            state.SkipWithError("FindFirst did not find the material");
        }
    }
}

void BM_FindFirstBaseline(benchmark::State& state) {
    LoadedService();
    intake::CDatabase db;
    db.OpenFile(Materials(kLarge).Path(), L"");
    CRaw find(intake::SqliteHandle(db),
              "SELECT MaterialID FROM KZMaterial WHERE MaterialName = ?1 LIMIT 1");
    const std::string one = std::string(kCommonSql) + " WHERE MaterialID = ?1";
    CRaw common(intake::SqliteHandle(db), one.c_str());
    const std::string its = std::string(kPropertySql) + " AND MaterialID = ?1";
    CRaw properties(intake::SqliteHandle(db), its.c_str());
    int64_t i = 0;
    for (auto _ : state) {
        const int64_t id = 1 + (i++ * 7919) % kLarge;
        const std::string name = intake::ToUtf8(NameOf(id));
        sqlite3_reset(find);
        sqlite3_bind_text(find, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
        CMaterialFields entry;
        if (sqlite3_step(find) == SQLITE_ROW) {
            const int found = sqlite3_column_int(find, 0);
            sqlite3_reset(common);
            sqlite3_bind_int(common, 1, found);
            if (sqlite3_step(common) == SQLITE_ROW) {
                ReadCommon(common, entry);
            }
            sqlite3_reset(properties);
            sqlite3_bind_int(properties, 1, found);
            while (sqlite3_step(properties) == SQLITE_ROW) {
                ReadProperty(properties, entry);
            }
        }
        if (entry.MaterialID != id) {
            state.SkipWithError("the select did not find the material");
        }
        benchmark::DoNotOptimize(entry);
    }
}

// Positions the loaded service on the material `id` (1 to kLarge, in the file's order).
void PositionOn(CMaterialSet& service, int64_t id) {
    service.MoveFirst();
    // Cursor counts from 0 and identifiers from 1, so material 7920 is at 7919. This holds as long
    // as the loaded entries are in identifier order without gaps, as the generator wrote them.
    service.Cursor = static_cast<int32_t>(id - 1);
    service.setCurrent();
}

void BM_UpdateOurs(benchmark::State& state) {
    state.SetLabel("Update of one material among 100 000 vs plain SQL");
    state.counters["goal"] = 3.0;
    CMaterialSet& service = LoadedService();
    int64_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t id = 1 + (i++ * 7919) % kLarge;
        PositionOn(service, id);
        state.ResumeTiming();
        service.Edit();
        // By now i has been advanced, so the first round writes "Changed 1" to material 1 and the
        // second "Changed 2" to material 7920. The changing number gives the update a new text to
        // write. Edit has to come before the assignment and Update after it.
        service.Description = L"Changed " + std::to_wstring(i);
        service.Update();
    }
}

// Binds the entry's value of a property as ?1 DoubleValue, ?2 ValueUOM, ?3 TextValue.
template <class BindText>
void BindProperty(sqlite3_stmt* s, const CMaterialFields& e, int propertyID, BindText text) {
    const auto number = [&](int i, double value) {
        if (value != NullDouble) {
            sqlite3_bind_double(s, i, value);
        }
    };
    switch (propertyID) {
    case 467:
        number(1, e.Prop467Value);
        text(s, 2, e.Prop467UOM);
        break;
    case 466:
        number(1, e.Prop466Value);
        break;
    case 22:
        sqlite3_bind_double(s, 1, e.Prop22Integer);
        text(s, 2, e.Prop22UOM);
        break;
    case 468:
        number(1, e.Prop468Value);
        text(s, 2, e.Prop468UOM);
        break;
    default: {
        // The two arrays run in parallel: the identifier at position k belongs to the text at
        // position k, so an addition goes into both, and the 12 in the loop grows with them. An
        // identifier that is in neither binds nothing.
        const std::wstring* texts[] = {&e.Prop30Text, &e.Prop4Text,  &e.Prop5Text,  &e.Prop6Text,
                                       &e.Prop7Text,  &e.Prop8Text,  &e.Prop3Text,  &e.Prop13Text,
                                       &e.Prop9Text,  &e.Prop10Text, &e.Prop11Text, &e.Prop12Text};
        const int ids[] = {30, 4, 5, 6, 7, 8, 3, 13, 9, 10, 11, 12};
        for (size_t k = 0; k < 12; ++k) {
            if (ids[k] == propertyID) {
                text(s, 3, *texts[k]);
            }
        }
    }
    }
}

void BM_UpdateBaseline(benchmark::State& state) {
    CMaterialSet& service = LoadedService();
    intake::CDatabase db;
    db.OpenFile(Materials(kLarge).Path(), L"");
    sqlite3* handle = intake::SqliteHandle(db);
    CRaw begin(handle, "BEGIN");
    CRaw commit(handle, "COMMIT");
    CRaw common(handle, "UPDATE KZMaterial SET Alias = ?1, AvailablePressure = ?2, "
                        "AvailableTemperature = ?3, Class = ?4, Cost = ?5, CostUOM = ?6, "
                        "DataSource = ?7, Description = ?8, MaterialName = ?9, "
                        "AvailablePressureUOM = ?10, SafetyNote = ?11, "
                        "AvailableTemperatureUOM = ?12, WhoEntered = ?13, CASCode = ?14, "
                        "Comments = ?15, CompanyCode = ?16, MSDSCode = ?17, PurchasingCode = ?18, "
                        "SAPCode = ?19, MaterialTypeID = ?20 WHERE MaterialID = ?21");
    CRaw property(handle, "UPDATE ActualMaterialProperty SET DoubleValue = coalesce(?1, "
                          "DoubleValue), ValueUOM = coalesce(?2, ValueUOM), TextValue = "
                          "coalesce(?3, TextValue) WHERE MaterialID = ?4 AND MaterialPropertyID = "
                          "?5");
    const auto text = [](sqlite3_stmt* s, int i, const std::wstring& value) {
        const std::string utf8 = intake::ToUtf8(value);
        sqlite3_bind_text(s, i, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    };
    int64_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t id = 1 + (i++ * 7919) % kLarge;
        PositionOn(service, id);
        CMaterialFields e = service;
        state.ResumeTiming();
        e.Description = L"Changed " + std::to_wstring(i);
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_reset(common);
        const std::wstring* texts[] = {&e.Alias,        nullptr,
                                       nullptr,         &e.Class,
                                       nullptr,         &e.CostUOM,
                                       &e.DataSource,   &e.Description,
                                       &e.MaterialName, &e.AvailablePressureUOM,
                                       &e.SafetyNote,   &e.AvailableTemperatureUOM,
                                       &e.WhoEntered,   &e.CASCode,
                                       &e.Comments,     &e.CompanyCode,
                                       &e.MSDSCode,     &e.PurchasingCode,
                                       &e.SAPCode};
        for (int c = 0; c < 19; ++c) {
            if (texts[c] != nullptr) {
                text(common, c + 1, *texts[c]);
            }
        }
        sqlite3_bind_double(common, 2, e.AvailablePressure);
        sqlite3_bind_double(common, 3, e.AvailableTemperature);
        sqlite3_bind_double(common, 5, e.Cost);
        sqlite3_bind_int(common, 20, 1);
        sqlite3_bind_int64(common, 21, id);
        sqlite3_step(common);
        for (const int propertyID : kPropertyIDs) {
            sqlite3_reset(property);
            sqlite3_clear_bindings(property);
            BindProperty(property, e, propertyID, text);
            sqlite3_bind_int64(property, 4, id);
            sqlite3_bind_int(property, 5, propertyID);
            sqlite3_step(property);
        }
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
}

// Puts back the four rows of each material that the benchmarks delete.
void RestoreProperties(intake::CDatabase& db, int64_t id) {
    // One bound value, :m, serves all four rows. OR REPLACE covers the case where rows are still
    // in place under the same key, as on the first visit to a material, where a plain INSERT would
    // fail.
    db.Execute(L"INSERT OR REPLACE INTO ActualMaterialProperty (MaterialID, MaterialPropertyID, "
               L"TextValue) VALUES (:m, 4, 'a'), (:m, 5, 'b'), (:m, 6, 'c'), (:m, 30, 'd')",
               {{L"m", id}});
}

void BM_DeleteOurs(benchmark::State& state) {
    state.SetLabel("Delete of one material among 100 000 vs plain SQL");
    state.counters["goal"] = 3.0;
    CMaterialSet& service = LoadedService();
    // A connection of its own, used just to put rows back between rounds with the clock stopped;
    // the measured delete goes through the service.
    intake::CDatabase db;
    db.OpenFile(Materials(kLarge).Path(), L"");
    int64_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t id = 1 + (i++ * 7919) % kLarge;
        RestoreProperties(db, id);
        PositionOn(service, id);
        state.ResumeTiming();
        service.Delete();
    }
}

void BM_DeleteBaseline(benchmark::State& state) {
    LoadedService();
    intake::CDatabase db;
    db.OpenFile(Materials(kLarge).Path(), L"");
    sqlite3* handle = intake::SqliteHandle(db);
    CRaw begin(handle, "BEGIN");
    CRaw commit(handle, "COMMIT");
    CRaw remove(handle, "DELETE FROM ActualMaterialProperty WHERE MaterialID = ?1 AND "
                        "MaterialPropertyID IN (30, 467, 466, 4, 5, 6, 7, 8, 3, 22, 468, 13, 9, "
                        "10, 11, 12)");
    int64_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t id = 1 + (i++ * 7919) % kLarge;
        RestoreProperties(db, id);
        state.ResumeTiming();
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_reset(remove);
        sqlite3_bind_int64(remove, 1, id);
        sqlite3_step(remove);
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
}

// The name replaces that of the function, so that the two sides of a pair differ in their last
// word. The two sizes are appended as arguments and supply the medians from which the growth is
// worked out.
BENCHMARK(BM_OpenSetOurs)
    ->Name("BM_OpenSet/ours")
    ->Arg(10000)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenSetBaseline)
    ->Name("BM_OpenSet/baseline")
    ->Arg(10000)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FindFirstOurs)
    ->Name("BM_FindFirst/ours")
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FindFirstBaseline)
    ->Name("BM_FindFirst/baseline")
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateOurs)
    ->Name("BM_Update/ours")
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateBaseline)
    ->Name("BM_Update/baseline")
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DeleteOurs)
    ->Name("BM_Delete/ours")
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DeleteBaseline)
    ->Name("BM_Delete/baseline")
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly(true);

} // namespace

// Nothing is registered here: the BENCHMARK lines above have done so during static initialization.
int main(int argc, char** argv) {
    return RunInterleaved(argc, argv);
}
