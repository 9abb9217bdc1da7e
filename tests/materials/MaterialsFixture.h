#pragma once

#include "IntakeSchema.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/MaterialSet.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// A host in main-host mode whose materials database is a blank one made from the schema. The
// test keeps a connection of its own to it, for writing and checking rows with plain SQL. Every
// test ends the material service, so the shared record sets start afresh in the next.
class MaterialsFixture : public ::testing::Test {
protected:
    class CMainHostManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };

    void SetUp() override {
        path = CreateMaterials("Materials.db", db);
        host.MaterialsDBFile = path;
        m_previousHost = HostApp::Install(&host);
        m_previousManager = CSessionHubMngr::Install(&m_manager);
    }

    void TearDown() override {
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

    // A material with only its name and type (null when typeID is NullLong).
    void AddMaterial(int32_t id, const std::wstring& name, int32_t typeID = 1) {
        db.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) VALUES "
                   L"(:id, :name, :type)",
                   {{L"id", int64_t{id}},
                    {L"name", name},
                    {L"type", typeID == NullLong ? intake::CDbValue{} : int64_t{typeID}}});
    }
    void AddTextProperty(int32_t materialID, int32_t propertyID, const std::wstring& text) {
        db.Execute(L"INSERT INTO ActualMaterialProperty (MaterialID, MaterialPropertyID, "
                   L"TextValue) VALUES (:m, :p, :t)",
                   {{L"m", int64_t{materialID}}, {L"p", int64_t{propertyID}}, {L"t", text}});
    }
    void AddNumberProperty(int32_t materialID, int32_t propertyID, intake::CDbValue number,
                           const std::wstring& unit = {}) {
        db.Execute(L"INSERT INTO ActualMaterialProperty (MaterialID, MaterialPropertyID, "
                   L"DoubleValue, ValueUOM) VALUES (:m, :p, :d, :u)",
                   {{L"m", int64_t{materialID}},
                    {L"p", int64_t{propertyID}},
                    {L"d", number},
                    {L"u", unit.empty() ? intake::CDbValue{} : intake::CDbValue{unit}}});
    }

    CTempDir dir;
    std::wstring path;
    intake::CDatabase db;
    HostApp host;
    CRecordingMessages messages;

private:
    CMainHostManager m_manager;
    HostApp* m_previousHost = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
};
