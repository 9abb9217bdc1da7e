#pragma once

#include "IntakeSchema.h"
#include "ServerSchema.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/Engine.h"
#include "support/RecordingMessages.h"
#include "support/ServerDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// A host in main-host mode over blank databases made from the schema: the project database, the
// database of step kStepID in the step registry, and the equipment database by path. The test
// keeps a connection of its own to each, for writing and checking rows with plain SQL. They are
// files, or on EngineSessionFixture's server schemas of a database of the test server.
class SessionFixture : public ::testing::Test {
protected:
    static constexpr int32_t kStepID = 7;

    class CMainHostManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };

    void SetUp() override {
        if (OnServer()) {
            server = std::make_unique<CServerDatabase>();
            if (!server->Available()) {
                GTEST_SKIP() << CServerDatabase::kSkipReason;
            }
            CreateOnServer();
        } else {
            const intake::CSecretText password = intake::DatabasePassword();
            Create(intake::SchemaKind::Project, "project.db", project, password);
            stepPath = Create(intake::SchemaKind::StepTemplate, "STEP_7.WC", step, password);
            equipmentPath =
                Create(intake::SchemaKind::Equipment, "equipment.db", equipment, password);
        }
        host.ProjectDB = &project;
        host.StepRegistry.Append(kStepID, &step, stepPath);
        host.EquipDBFile = equipmentPath;
        m_previousHost = HostApp::Install(&host);
        m_previousManager = CSessionHubMngr::Install(&m_manager);
    }

    void TearDown() override {
        HostApp::Install(m_previousHost);
        CSessionHubMngr::Install(m_previousManager);
    }

    // The step's connection as the session hands it out; null takes it out of the registry.
    void SetStepConnection(intake::CDatabase* connection) {
        host.StepRegistry.Connections[0] = connection;
    }

    // The first column of the first row of a query, null when there is no row.
    static intake::CDbValue Value(intake::CDatabase& db, const std::wstring& sql) {
        intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
        return statement.Step() ? statement.Column(0) : intake::CDbValue{};
    }

    virtual CEngine Engine() const { return CEngine::File; }
    bool OnServer() const { return Engine() == CEngine::Server; }

    CTempDir dir;
    std::unique_ptr<CServerDatabase> server; // dropped after the connections close
    intake::CDatabase project;
    intake::CDatabase step;
    intake::CDatabase equipment;
    intake::CDatabase closed; // never opened
    std::wstring stepPath;
    std::wstring equipmentPath;
    HostApp host;
    CRecordingMessages messages;

private:
    CMainHostManager m_manager;

protected:
    // The session the sets under test are handed.
    intake::CIntakeContext ctx{&host, &m_manager};

private:
    std::wstring Create(intake::SchemaKind kind, const std::string& name, intake::CDatabase& db,
                        const intake::CSecretText& password) {
        const std::wstring path = dir.WFile(name);
        intake::CreateBlankDatabase(kind, path, password);
        db.OpenFile(path, password);
        return path;
    }

    // The three schemas and the step's, made as a server project's are, and opened at their
    // addresses.
    void CreateOnServer() {
        {
            intake::CDatabase maker;
            maker.OpenFile(server->Uri(), L"");
            for (const auto kind : {intake::SchemaKind::Project, intake::SchemaKind::StepTemplate,
                                    intake::SchemaKind::Equipment}) {
                const intake::CServerSchema schema = intake::ServerSchema(kind);
                maker.Execute(intake::FromUtf8(schema.ddl + schema.rows));
            }
            maker.Execute(L"SELECT step_template.make_step_schema(" + std::to_wstring(kStepID) +
                          L")");
        }
        project.OpenFile(server->Uri("project"), L"");
        stepPath = server->Uri("step_" + std::to_string(kStepID));
        step.OpenFile(stepPath, L"");
        equipmentPath = server->Uri("equipment");
        equipment.OpenFile(equipmentPath, L"");
    }

    HostApp* m_previousHost = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
};

// The same on either engine, the test's parameter (the server's SQL quotes its names, which both
// engines read alike); skipped on the server without a test server.
class EngineSessionFixture : public SessionFixture, public ::testing::WithParamInterface<CEngine> {
protected:
    CEngine Engine() const override { return GetParam(); }
};
