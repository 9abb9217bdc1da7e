#pragma once

#include "IntakeSchema.h"
#include "ServerSchema.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/MaterialSet.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/Engine.h"
#include "support/RecordingMessages.h"
#include "support/ServerDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A host in main-host mode whose materials database is a blank one made from the schema: a file,
// or the schema "materials" in its server form on a database of its own on the test server (the
// test is skipped without one). The test keeps a connection of its own to it, for writing and
// checking rows with SQL both engines run (names quoted in their exact case). Every test ends the
// material service, so the shared record sets start afresh in the next.
class MaterialsFixture : public ::testing::Test {
protected:
    class CMainHostManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };

    // The engine of the test: the file unless a suite parametrised by engine says otherwise.
    virtual CEngine Engine() const { return CEngine::File; }
    bool OnServer() const { return Engine() == CEngine::Server; }

    void SetUp() override {
        if (OnServer()) {
            m_server = std::make_unique<CServerDatabase>();
            if (!m_server->Available()) {
                GTEST_SKIP() << CServerDatabase::kSkipReason;
            }
            const intake::CServerSchema materials =
                intake::ServerSchema(intake::SchemaKind::Materials);
            path = m_server->Uri(materials.name);
            intake::CDatabase maker;
            maker.OpenFile(m_server->Uri(), L"");
            maker.Execute(intake::FromUtf8(materials.ddl + materials.rows));
            db.OpenFile(path, L"");
        } else {
            path = CreateMaterials("Materials.db", db);
        }
        host.MaterialsDBFile = path;
        m_previousHost = HostApp::Install(&host);
        m_previousManager = CSessionHubMngr::Install(&m_manager);
        m_installed = true;
    }

    void TearDown() override {
        if (!m_installed) {
            return;
        }
        CMaterialSet::Instance()->Destroy();
        HostApp::Install(m_previousHost);
        CSessionHubMngr::Install(m_previousManager);
    }

    std::wstring CreateMaterials(const std::string& name, intake::CDatabase& connection) {
        const std::wstring file = dir.WFile(name);
        intake::CreateBlankDatabase(intake::SchemaKind::Materials, file,
                                    intake::DatabasePassword());
        connection.OpenFile(file, intake::DatabasePassword());
        return file;
    }

    void Exec(const std::wstring& sql) { db.Execute(sql); }

    // The first column of the first row of a query, null when there is no row.
    intake::CDbValue Value(const std::wstring& sql) { return Value(db, sql); }
    static intake::CDbValue Value(intake::CDatabase& connection, const std::wstring& sql) {
        intake::CStatement statement(connection.Handle(), intake::ToUtf8(sql));
        return statement.Step() ? statement.Column(0) : intake::CDbValue{};
    }
    int64_t Count(const std::wstring& sql) { return std::get<int64_t>(Value(sql)); }
    // Every column of the first row of a query; empty when there is no row.
    std::vector<intake::CDbValue> Row(const std::wstring& sql) {
        intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
        std::vector<intake::CDbValue> row;
        if (statement.Step()) {
            for (int c = 0; c < statement.ColumnCount(); ++c) {
                row.push_back(statement.Column(c));
            }
        }
        return row;
    }

    // A material with only its name and type (null when typeID is NullLong).
    void AddMaterial(int32_t id, const std::wstring& name, int32_t typeID = 1) {
        db.Execute(LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", "MaterialTypeID"))"
                   L" VALUES (:id, :name, :type)",
                   {{L"id", int64_t{id}},
                    {L"name", name},
                    {L"type", typeID == NullLong ? intake::CDbValue{} : int64_t{typeID}}});
    }
    void AddTextProperty(int32_t materialID, int32_t propertyID, const std::wstring& text) {
        db.Execute(LR"(INSERT INTO "ActualMaterialProperty" ("MaterialID", "MaterialPropertyID", )"
                   LR"("TextValue") VALUES (:m, :p, :t))",
                   {{L"m", int64_t{materialID}}, {L"p", int64_t{propertyID}}, {L"t", text}});
    }
    void AddNumberProperty(int32_t materialID, int32_t propertyID, intake::CDbValue number,
                           const std::wstring& unit = {}) {
        db.Execute(LR"(INSERT INTO "ActualMaterialProperty" ("MaterialID", "MaterialPropertyID", )"
                   LR"("DoubleValue", "ValueUOM") VALUES (:m, :p, :d, :u))",
                   {{L"m", int64_t{materialID}},
                    {L"p", int64_t{propertyID}},
                    {L"d", number},
                    {L"u", unit.empty() ? intake::CDbValue{} : intake::CDbValue{unit}}});
    }

    std::unique_ptr<CServerDatabase> m_server; // dropped after every connection to it closed
    CTempDir dir;
    std::wstring path;
    intake::CDatabase db;
    HostApp host;
    CRecordingMessages messages;

private:
    CMainHostManager m_manager;
    HostApp* m_previousHost = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
    bool m_installed = false;
};

// A suite of the fixture run on each engine: TEST_P, and INTAKE_ON_BOTH_ENGINES(Suite).
class MaterialsOnEachEngine : public MaterialsFixture,
                              public ::testing::WithParamInterface<CEngine> {
protected:
    CEngine Engine() const override { return GetParam(); }
};
