#include "support/SampleProjectFixture.h"

#include "SampleProject.h"
#include "ServerImport.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/ReadRows.h"

#include <cstdlib>
#include <stdexcept>

CSampleProject::CSampleProject(CEngine engine) : CSampleProject(engine, CNotInstalled{}) {
    m_installed = true;
    m_previousHost = HostApp::Install(&m_host);
    m_previousManager = CSessionHubMngr::Install(&m_manager);
}

CSampleProject::CSampleProject(CEngine engine, CNotInstalled) {
    const std::wstring folder = intake::FromUtf8(m_dir.Path());
    m_host.WorkFolder = folder;
    m_host.HelpFolder = folder;
    m_host.CurrentProjectID = intake::kSampleProjectID;
    m_host.ProjectDB = &m_project;
    if (engine == CEngine::File) {
        intake::CreateSampleProject(folder, L"", false);
        m_project.OpenFile(folder + L"/" + intake::kSampleProjectFile, L"");
        m_host.ProjectDirectory = folder;
        m_host.StepTemplateFile = folder + L"/" + intake::kSampleStepTemplateFile;
        m_host.EquipDBFile = folder + L"/" + intake::kSampleEquipmentFile;
        m_host.MaterialsDBFile = folder + L"/" + intake::kSampleMaterialsFile;
    } else {
        m_server = std::make_unique<CServerDatabase>();
        if (!m_server->Available()) {
            throw std::runtime_error(CServerDatabase::kSkipReason);
        }
        const std::wstring uri = m_server->Uri();
        intake::CreateServerProject(uri, false);
        m_project.OpenFile(intake::CConnectString::WithSchema(uri, L"project"), L"");
        m_host.ProjectDirectory = uri;
        m_host.StepTemplateFile = intake::CConnectString::WithSchema(uri, L"step_template");
        m_host.EquipDBFile = intake::CConnectString::WithSchema(uri, L"equipment");
        m_host.MaterialsDBFile = intake::CConnectString::WithSchema(uri, L"materials");
    }
    for (const auto& row :
         Rows(m_project, LR"(SELECT "StepID" FROM "ProjectStep" ORDER BY "StepID")")) {
        const auto id = static_cast<int32_t>(std::get<int64_t>(row[0]));
        RegisterStep(id, StepAddress(id));
    }
}

CSampleProject::CSampleProject(CSampleProject& first, CNotInstalled) {
    const HostApp& from = first.Host();
    m_host.WorkFolder = intake::FromUtf8(m_dir.Path());
    m_host.HelpFolder = m_host.WorkFolder;
    m_host.CurrentProjectID = from.CurrentProjectID;
    m_host.ProjectDB = &m_project;
    m_host.ProjectDirectory = from.ProjectDirectory;
    m_host.StepTemplateFile = from.StepTemplateFile;
    m_host.EquipDBFile = from.EquipDBFile;
    m_host.MaterialsDBFile = from.MaterialsDBFile;
    first.OpenProjectAgain(m_project);
    for (size_t i = 0; i < from.StepRegistry.Size(); ++i) {
        RegisterStep(from.StepRegistry.StepIDs[i], from.StepRegistry.Paths[i]);
    }
}

CSampleProject::~CSampleProject() {
    if (m_installed) {
        HostApp::Install(m_previousHost);
        CSessionHubMngr::Install(m_previousManager);
    }
}

bool CSampleProject::Available(CEngine engine) {
    if (engine == CEngine::File) {
        return true;
    }
    const char* uri = std::getenv("INTAKE_TEST_PG_URI");
    return uri != nullptr && *uri != '\0';
}

std::wstring CSampleProject::StepAddress(int32_t stepID) const {
    const std::wstring id = std::to_wstring(stepID);
    return OnServer() ? intake::CConnectString::WithSchema(Address(), L"step_" + id)
                      : Address() + L"/STEP_" + id + L".WC";
}

intake::CDatabase& CSampleProject::RegisterStep(int32_t stepID, const std::wstring& path) {
    std::unique_ptr<intake::CDatabase> db;
    if (OnServer()) {
        db = m_project.SchemaView(intake::ToUtf8(intake::CConnectString::SchemaOf(path)));
    } else {
        db = std::make_unique<intake::CDatabase>();
        db->OpenFile(path, L"");
    }
    m_host.StepRegistry.Append(stepID, db.get(), path);
    m_steps.push_back(std::move(db));
    return *m_steps.back();
}

void CSampleProject::OpenProjectAgain(intake::CDatabase& other) const {
    other.OpenFile(OnServer() ? intake::CConnectString::WithSchema(Address(), L"project")
                              : Address() + L"/" + intake::kSampleProjectFile,
                   L"");
}

intake::CDatabase* CSampleProject::StepDB(int32_t stepID) {
    const int at = m_host.StepRegistry.Find(stepID);
    return at < 0 ? nullptr : m_host.StepRegistry.Connections[static_cast<size_t>(at)];
}

// Gives the first column of the first row, or a default value when the query has no rows.
intake::CDbValue CSampleProject::Value(intake::CDatabase& db, const std::wstring& sql) {
    intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
    return statement.Step() ? statement.Column(0) : intake::CDbValue{};
}

std::vector<std::vector<intake::CDbValue>> CSampleProject::Rows(intake::CDatabase& db,
                                                                const std::wstring& sql) {
    return ::Rows(db, intake::ToUtf8(sql));
}

void SampleProjectTest::SetUp() {
    if (!CSampleProject::Available(GetParam())) {
        GTEST_SKIP() << CServerDatabase::kSkipReason;
    }
    project = std::make_unique<CSampleProject>(GetParam());
}
