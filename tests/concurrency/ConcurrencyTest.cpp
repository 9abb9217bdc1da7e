// Four hosts save on one project at once, each a process of its own with its own session (its
// connections, host values, session manager, context and scripted user), as four people at
// four desks would. Processes, not threads: the material service and the unit conversion are
// one per process and read the host the process installed.
//
// Afterwards the project must hold every save that reported success (unless a later successful
// save changed the row again) and nothing of any save that failed; the step orders stay
// without gaps or duplicates; and every failure the users were shown is one they can act on.

#include "HostSaves.h"
#include "HostSession.h"
#include "SampleProject.h"
#include "SaveLog.h"
#include "ServerImport.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/Engine.h"
#include "support/ReadRows.h"
#include "support/ServerDatabase.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using intake::CDbValue;
using CRows = std::vector<std::vector<CDbValue>>;

constexpr int kHosts = 4;
constexpr int kSavesPerHost = 200;

// What a user may read when a save did not happen: the project was busy, the save was ended
// and can be made again, another user changed the row first, or a check refused the entry.
bool Actionable(const std::wstring& text) {
    static const std::wstring kWhole[] = {
        L"Another user is saving in this project. Nothing was saved; try again.",
        L"The database ended the save after an error. Nothing was saved; try again.",
    };
    static const std::wstring kBeginnings[] = {
        L"This step was changed by someone else after you opened it: ",
        L"This process was changed by someone else after you opened it: ",
        L"This unit procedure was changed by someone else after you opened it: ",
        L"The current step name and version already exists in the database.",
    };
    return std::find(std::begin(kWhole), std::end(kWhole), text) != std::end(kWhole) ||
           std::any_of(std::begin(kBeginnings), std::end(kBeginnings),
                       [&](const std::wstring& start) { return text.starts_with(start); });
}

std::wstring TextOf(const CDbValue& value) {
    const auto* text = std::get_if<std::wstring>(&value);
    return text ? *text : L"<null>";
}
double RealOf(const CDbValue& value) {
    if (const auto* real = std::get_if<double>(&value)) {
        return *real;
    }
    return static_cast<double>(Int(value));
}

std::set<int64_t> Ids(intake::CDatabase& db, const std::string& sql) {
    std::set<int64_t> ids;
    for (const auto& row : Rows(db, sql)) {
        ids.insert(Int(row[0]));
    }
    return ids;
}

// The rows found against the rows the saves account for: those no successful save made (left
// by a failed one) and those a successful save made that are missing.
::testing::AssertionResult SameRows(const std::set<int64_t>& found,
                                    const std::set<int64_t>& expected) {
    std::string extra, missing;
    for (const int64_t id : found) {
        if (!expected.count(id)) {
            extra += " " + std::to_string(id);
        }
    }
    for (const int64_t id : expected) {
        if (!found.count(id)) {
            missing += " " + std::to_string(id);
        }
    }
    if (extra.empty() && missing.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "no successful save made:" << (extra.empty() ? " -" : extra)
           << "; saved but missing:" << (missing.empty() ? " -" : missing);
}

// The successful writes of one row's value, in the order of the hosts' clocks.
struct CWrite {
    std::wstring value;
    int64_t started = 0;
    int64_t ended = 0;
    std::string by;
};

// The values a row may hold at the end: those of the writes that no other write followed
// for certain (none began after it had ended). Writes that overlap may commit in either order.
std::set<std::wstring> Survivors(const std::vector<CWrite>& writes) {
    int64_t lastStart = INT64_MIN;
    for (const CWrite& write : writes) {
        lastStart = std::max(lastStart, write.started);
    }
    std::set<std::wstring> values;
    for (const CWrite& write : writes) {
        if (write.ended >= lastStart) {
            values.insert(write.value);
        }
    }
    return values;
}

std::string List(const std::set<std::wstring>& values) {
    std::string text;
    for (const auto& value : values) {
        text += (text.empty() ? "\"" : ", \"") + intake::ToUtf8(value) + "\"";
    }
    return text;
}

// A project on one engine, with the rows every host aims at, and four host processes saving
// on it; the test then reads the project through a session of its own.
class ConcurrencyTest : public ::testing::TestWithParam<CEngine> {
protected:
    void SetUp() override {
        if (GetParam() == CEngine::Server) {
            m_server = std::make_unique<CServerDatabase>();
            if (!m_server->Available()) {
                GTEST_SKIP() << CServerDatabase::kSkipReason;
            }
            m_address = m_server->Uri();
            intake::CreateServerProject(m_address, false);
        } else {
            m_address = intake::FromUtf8(m_dir.Path()) + L"/project";
            intake::CreateSampleProject(m_address, L"", false);
        }
        MakeSharedRows();
    }

    void MakeSharedRows() {
        CHostSession session(m_address);
        CHostSaves saves(session, {}, 0);
        const auto made = [&](CSaveRecord record) {
            EXPECT_TRUE(record.saved) << Describe(record);
            return record.row;
        };
        const auto named = [](const wchar_t* value) {
            CSaveRecord record;
            record.value = value;
            return record;
        };
        m_shared.process = made(saves.NewProcess(named(L"Shared process")));
        m_shared.renamedProcess = made(saves.NewProcess(named(L"Renamed process")));
        m_shared.stepA = made(saves.NewStep(named(L"Shared A"), m_shared.process, InsertLast, -1));
        m_shared.stepB = made(saves.NewStep(named(L"Shared B"), m_shared.process, InsertLast, -1));
        m_shared.procedure =
            made(saves.NewUnitProcedure(named(L"Shared procedure"), m_shared.stepA));
        // A material of the sample; the connection goes before the hosts start.
        const auto material = Rows(Materials(), R"(SELECT "MaterialID", "Cost" FROM "KZMaterial" )"
                                                R"(ORDER BY "MaterialID" LIMIT 1)");
        m_shared.material = static_cast<int32_t>(Int(material.at(0).at(0)));
        m_sharedCost = std::to_wstring(std::llround(RealOf(material.at(0).at(1))));
        m_materials.reset();
    }

    // A connection of the test's own to the materials database.
    intake::CDatabase& Materials() {
        if (!m_materials) {
            m_materials = std::make_unique<intake::CDatabase>();
            m_materials->OpenFile(GetParam() == CEngine::Server
                                      ? intake::CConnectString::WithSchema(m_address, L"materials")
                                      : m_address + L"/Materials.db",
                                  intake::DatabasePassword());
        }
        return *m_materials;
    }

    // Runs the hosts, each in a process of its own, started together; answers every record.
    std::vector<CSaveRecord> RunHosts(int saves) {
        int start[2];
        EXPECT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (int host = 1; host <= kHosts; ++host) {
            std::fflush(nullptr);
            const pid_t child = fork();
            if (child == 0) {
                close(start[1]);
                char go = 0;
                (void)!read(start[0], &go, 1); // returns when the test closes its end
                _exit(RunHost(host, saves));
            }
            children.push_back(child);
        }
        close(start[0]);
        close(start[1]);
        std::vector<CSaveRecord> records;
        for (size_t i = 0; i < children.size(); ++i) {
            int status = 0;
            waitpid(children[i], &status, 0);
            const int host = static_cast<int>(i) + 1;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "host " << host << " ended with status " << status;
            const auto log = ReadSaveLog(LogOf(host));
            EXPECT_EQ(log.size(), static_cast<size_t>(saves)) << "host " << host;
            records.insert(records.end(), log.begin(), log.end());
        }
        return records;
    }

    // A host process: its session, its saves, its log. Nothing of the test runs in it.
    int RunHost(int host, int saves) {
        try {
            CHostSession session(m_address);
            CHostSaves mix(session, m_shared, host);
            std::vector<CSaveRecord> records;
            for (int i = 0; i < saves; ++i) {
                records.push_back(mix.Save(i));
            }
            WriteSaveLog(LogOf(host), records);
            return 0;
        } catch (const intake::CDbError& error) {
            std::fprintf(stderr, "host %d: %s\n", host, intake::ToUtf8(error.Text()).c_str());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "host %d: %s\n", host, error.what());
        }
        return 1;
    }

    std::string LogOf(int host) const { return m_dir.File("host-" + std::to_string(host)); }

    // The step databases that exist: the schemas step_<n>, or the files STEP_<n>.WC.
    std::set<int64_t> StepDatabases(intake::CDatabase& project) {
        if (GetParam() == CEngine::Server) {
            std::set<int64_t> ids;
            for (const auto& row :
                 Rows(project, "SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname LIKE "
                               "'step\\_%' AND nspname <> 'step_template'")) {
                ids.insert(std::stoll(intake::ToUtf8(TextOf(row[0])).substr(5)));
            }
            return ids;
        }
        std::set<int64_t> ids;
        for (const auto& entry : std::filesystem::directory_iterator(intake::ToUtf8(m_address))) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("STEP_") && name.ends_with(".WC")) {
                ids.insert(std::stoll(name.substr(5, name.size() - 8)));
            }
        }
        return ids;
    }

    void ExpectProjectHolds(const std::vector<CSaveRecord>& records);

    CTempDir m_dir;
    std::unique_ptr<CServerDatabase> m_server; // dropped after the connections
    std::wstring m_address;
    CSharedRows m_shared;
    std::wstring m_sharedCost; // the shared material's cost before the hosts start
    std::unique_ptr<intake::CDatabase> m_materials;
};

void ConcurrencyTest::ExpectProjectHolds(const std::vector<CSaveRecord>& records) {
    CHostSession reader(m_address);
    intake::CDatabase& project = reader.Project();
    std::unique_ptr<intake::IStepStorage> storage =
        intake::StepStorageFor(reader.CommentFolder(), &project);

    // What each row was given, by the saves that reported success.
    std::map<int64_t, std::vector<CWrite>> stepNames, processNames;
    std::map<std::pair<int64_t, int64_t>, std::vector<CWrite>> procedureNames;
    std::map<int64_t, std::vector<CWrite>> materialCosts;
    std::map<int64_t, std::set<int64_t>> stepsOfProcess; // added by the hosts
    std::map<int64_t, std::set<int64_t>> proceduresOfStep;
    std::set<int64_t> newSteps, newProcesses, newMaterials;
    for (const CSaveRecord& r : records) {
        if (!r.saved) {
            continue;
        }
        const CWrite write{r.value, r.started, r.ended, Describe(r)};
        switch (r.kind) {
        case CSaveKind::NewStep:
            newSteps.insert(r.row);
            stepsOfProcess[r.owner].insert(r.row);
            [[fallthrough]];
        case CSaveKind::RenameStep:
            stepNames[r.row].push_back(write);
            break;
        case CSaveKind::NewUnitProcedure:
            proceduresOfStep[r.owner].insert(r.row);
            [[fallthrough]];
        case CSaveKind::EditUnitProcedure:
            procedureNames[{r.owner, r.row}].push_back(write);
            break;
        case CSaveKind::NewProcess:
            newProcesses.insert(r.row);
            [[fallthrough]];
        case CSaveKind::RenameProcess:
            processNames[r.row].push_back(write);
            break;
        case CSaveKind::NewMaterial:
            newMaterials.insert(r.row);
            materialCosts[r.row].push_back({std::to_wstring(r.index), r.started, r.ended, ""});
            break;
        case CSaveKind::EditMaterial:
            materialCosts[r.row].push_back(write);
            break;
        }
    }
    // The rows made before the hosts started, with their first values.
    stepNames[m_shared.stepA].insert(stepNames[m_shared.stepA].begin(), {L"Shared A", 0, 0, ""});
    stepNames[m_shared.stepB].insert(stepNames[m_shared.stepB].begin(), {L"Shared B", 0, 0, ""});
    processNames[m_shared.process].insert(processNames[m_shared.process].begin(),
                                          {L"Shared process", 0, 0, ""});
    processNames[m_shared.renamedProcess].insert(processNames[m_shared.renamedProcess].begin(),
                                                 {L"Renamed process", 0, 0, ""});
    auto& cost = materialCosts[m_shared.material];
    cost.insert(cost.begin(), {m_sharedCost, 0, 0, ""});
    auto& shared = procedureNames[{m_shared.stepA, m_shared.procedure}];
    shared.insert(shared.begin(), {L"Shared procedure", 0, 0, ""});

    // Steps: exactly the sample's, the shared ones and the new ones that were saved, each with
    // its database, its name everywhere it is copied, and one link to its process.
    const std::set<int64_t> before = {1, m_shared.stepA, m_shared.stepB};
    std::set<int64_t> expectedSteps = before;
    expectedSteps.insert(newSteps.begin(), newSteps.end());
    EXPECT_TRUE(SameRows(Ids(project, R"(SELECT "StepID" FROM "ProjectStep")"), expectedSteps))
        << "the project's steps";
    EXPECT_TRUE(SameRows(StepDatabases(project), expectedSteps)) << "the steps' databases";
    for (const auto& [step, writes] : stepNames) {
        const std::set<std::wstring> survivors = Survivors(writes);
        const std::wstring id = std::to_wstring(step);
        // The project's list keeps the name the step was made with; the step's own row and its
        // links carry the current one.
        EXPECT_EQ(Rows(project, R"(SELECT "StepName" FROM "ProjectStep" WHERE "StepID" = )" +
                                    intake::ToUtf8(id)),
                  (CRows{{CDbValue{writes.front().value}}}));
        const auto rows = Rows(*storage->OpenStep(static_cast<int32_t>(step)),
                               R"(SELECT "StepID", "StepName" FROM "Step")");
        ASSERT_EQ(rows.size(), 1u) << "step " << step;
        EXPECT_EQ(Int(rows[0][0]), step);
        const std::wstring name = TextOf(rows[0][1]);
        EXPECT_TRUE(survivors.count(name))
            << "step " << step << " is \"" << intake::ToUtf8(name) << "\", not " << List(survivors);
        const auto links = Rows(project, R"(SELECT "StepName" FROM "Step-To-Process" WHERE )"
                                         R"("StepID" = )" +
                                             intake::ToUtf8(id));
        EXPECT_EQ(links, (CRows{{CDbValue{name}}})) << "the links of step " << step;
    }

    // Processes: the new ones saved and the shared ones, each named alike in every copy; each
    // process's steps are its START, the ones made before and the ones the hosts saved into
    // it, in an order of 0 to n - 1.
    std::set<int64_t> expectedProcesses = {m_shared.process, m_shared.renamedProcess};
    expectedProcesses.insert(newProcesses.begin(), newProcesses.end());
    EXPECT_TRUE(SameRows(Ids(project, R"(SELECT "ProcessID" FROM "Process")"), expectedProcesses))
        << "the processes";
    EXPECT_TRUE(SameRows(Ids(project, R"(SELECT "ProcessID" FROM "Process-To-Project")"),
                         expectedProcesses))
        << "the processes' project links";
    stepsOfProcess[m_shared.process].insert({m_shared.stepA, m_shared.stepB});
    for (const int64_t process : expectedProcesses) {
        const std::string id = std::to_string(process);
        const auto stored =
            Rows(project, R"(SELECT "ProcessName" FROM "Process" WHERE "ProcessID" = )" + id);
        const std::wstring name = TextOf(stored.at(0).at(0));
        const std::set<std::wstring> survivors = Survivors(processNames[process]);
        EXPECT_TRUE(survivors.count(name)) << "process " << process << " is \""
                                           << intake::ToUtf8(name) << "\", not " << List(survivors);
        EXPECT_EQ(Rows(project, R"(SELECT "ProcessName" FROM "Process-To-Project" WHERE )"
                                R"("ProcessID" = )" +
                                    id),
                  (CRows{{CDbValue{name}}}));
        std::set<int64_t> expected = stepsOfProcess[process];
        expected.insert(1);
        std::set<int64_t> linked;
        std::vector<int64_t> orders;
        for (const auto& row : Rows(project, R"(SELECT "StepID", "StepOrder", "ProcessName" FROM )"
                                             R"("Step-To-Process" WHERE "ProcessID" = )" +
                                                 id + R"( ORDER BY "StepOrder")")) {
            linked.insert(Int(row[0]));
            orders.push_back(Int(row[1]));
            EXPECT_EQ(TextOf(row[2]), name) << "a link of process " << process;
            if (Int(row[1]) == 0) {
                EXPECT_EQ(Int(row[0]), 1) << "START leads process " << process;
            }
        }
        EXPECT_TRUE(SameRows(linked, expected)) << "the steps of process " << process;
        std::vector<int64_t> sound(orders.size());
        for (size_t i = 0; i < sound.size(); ++i) {
            sound[i] = static_cast<int64_t>(i);
        }
        EXPECT_EQ(orders, sound) << "the step order of process " << process;
    }

    // Unit procedures: in each step the ones it began with and the new ones saved, each linked
    // once to its step and once to the step's START operation; the operations' sequence numbers
    // stay as the step began with them, one each.
    for (const int64_t step : expectedSteps) {
        std::unique_ptr<intake::CDatabase> db = storage->OpenStep(static_cast<int32_t>(step));
        std::set<int64_t> expected = proceduresOfStep[step];
        expected.insert(1); // START
        if (step == m_shared.stepA) {
            expected.insert(m_shared.procedure);
        }
        const auto procedures = Ids(*db, R"(SELECT "UnitProcedureID" FROM "UnitProcedure")");
        EXPECT_TRUE(SameRows(procedures, expected)) << "the unit procedures of step " << step;
        std::multiset<int64_t> toStep, toStart;
        for (const auto& row :
             Rows(*db, R"(SELECT "UnitProcedureID", "StepID" FROM "UnitProcedure-To-Step")")) {
            toStep.insert(Int(row[0]));
            EXPECT_EQ(Int(row[1]), step);
        }
        for (const auto& row :
             Rows(*db, R"(SELECT "UnitProcedureID" FROM "Operation-To-UnitProcedure" WHERE )"
                       R"("OperationID" = 1)")) {
            toStart.insert(Int(row[0]));
        }
        const std::multiset<int64_t> once(procedures.begin(), procedures.end());
        EXPECT_EQ(toStep, once) << "the step links of the unit procedures of step " << step;
        EXPECT_EQ(toStart, once) << "the START links of the unit procedures of step " << step;
        EXPECT_EQ(Rows(*db, R"(SELECT "OperationID", "OperationSequenceNumber", )"
                            R"("UnitProcedureSequenceNumber" FROM "Operation")"),
                  (CRows{{CDbValue{int64_t{1}}, CDbValue{int64_t{0}}, CDbValue{int64_t{0}}}}))
            << "the operations of step " << step;
        for (const int64_t procedure : procedures) {
            const auto writes = procedureNames.find({step, procedure});
            if (writes == procedureNames.end()) {
                continue; // START
            }
            const auto name = Rows(*db, R"(SELECT "UnitProcedureName" FROM "UnitProcedure" WHERE )"
                                        R"("UnitProcedureID" = )" +
                                            std::to_string(procedure));
            const std::set<std::wstring> survivors = Survivors(writes->second);
            EXPECT_TRUE(survivors.count(TextOf(name.at(0).at(0))))
                << "unit procedure " << procedure << " of step " << step << " is \""
                << intake::ToUtf8(TextOf(name.at(0).at(0))) << "\", not " << List(survivors);
        }
    }

    // Materials: the new ones saved, with their names and costs; the shared one at a cost a
    // save gave it last.
    intake::CDatabase& materials = Materials();
    std::set<int64_t> hostMaterials =
        Ids(materials, R"(SELECT "MaterialID" FROM "KZMaterial" WHERE "MaterialID" >= 100000)");
    EXPECT_TRUE(SameRows(hostMaterials, newMaterials)) << "the hosts' new materials";
    for (const CSaveRecord& r : records) {
        if (r.kind == CSaveKind::NewMaterial && r.saved != (hostMaterials.count(r.row) > 0)) {
            ADD_FAILURE() << "the material of " << Describe(r)
                          << (r.saved ? " is missing" : " is there");
        }
    }
    for (const auto& [material, writes] : materialCosts) {
        const auto cost =
            Rows(materials, R"(SELECT "Cost" FROM "KZMaterial" WHERE "MaterialID" = )" +
                                std::to_string(material));
        const std::set<std::wstring> survivors = Survivors(writes);
        const std::wstring stored = std::to_wstring(std::llround(RealOf(cost.at(0).at(0))));
        EXPECT_TRUE(survivors.count(stored))
            << "material " << material << " costs " << intake::ToUtf8(stored) << ", not "
            << List(survivors);
    }
}

TEST_P(ConcurrencyTest, FourHostsKeepEverySuccessfulSaveAndNothingOfAFailedOne) {
    ASSERT_FALSE(HasFailure()) << "the shared rows could not be made";
    const std::vector<CSaveRecord> records = RunHosts(kSavesPerHost);
    ASSERT_EQ(records.size(), static_cast<size_t>(kHosts * kSavesPerHost));

    // What the users were told: nothing after a save; after a failure at least one message, each
    // one they can act on. A fault is reported once, with how often it came and its first save.
    std::map<std::string, std::pair<int, std::string>> faults;
    const auto fault = [&](const std::string& what, const CSaveRecord& r) {
        auto& [count, first] = faults[what];
        if (count++ == 0) {
            first = Describe(r);
        }
    };
    std::map<std::string, std::pair<int, int>> tally; // saved, failed by kind
    std::map<std::string, int> told;                  // the failures' texts, up to their details
    for (const CSaveRecord& r : records) {
        (r.saved ? tally[SaveKindName(r.kind)].first : tally[SaveKindName(r.kind)].second)++;
        for (const auto& problem : r.problems) {
            if (!problem.starts_with(L"The script ended while")) {
                fault("a problem of the script: " + intake::ToUtf8(problem), r);
            }
        }
        if (r.saved) {
            if (!r.shown.empty()) {
                fault("a message after a save", r);
            }
            continue;
        }
        if (r.shown.empty()) {
            fault("a failure the user was not told of", r);
        }
        for (const auto& text : r.shown) {
            ++told[intake::ToUtf8(text.substr(0, text.find_first_of(L":\n")))];
            if (!Actionable(text)) {
                fault("shown: " + intake::ToUtf8(text), r);
            }
        }
    }
    for (const auto& [what, seen] : faults) {
        ADD_FAILURE() << what << "\n  " << seen.first << " times, first in " << seen.second;
    }
    for (const auto& [kind, counts] : tally) {
        std::printf("%-22s %4d saved %4d failed\n", kind.c_str(), counts.first, counts.second);
    }
    for (const auto& [text, count] : told) {
        std::printf("%4d x %s\n", count, text.c_str());
    }
    ExpectProjectHolds(records);
}

INTAKE_ON_BOTH_ENGINES(ConcurrencyTest);

} // namespace
