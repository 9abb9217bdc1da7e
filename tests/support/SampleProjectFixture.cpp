#include "support/SampleProjectFixture.h"

#include "SampleProject.h"
#include "intake/Statement.h"
#include "intake/Text.h"

CSampleProject::CSampleProject() : CSampleProject(CNotInstalled{}) {
    m_installed = true;
    m_previousHost = HostApp::Install(&m_host);
    m_previousManager = CSessionHubMngr::Install(&m_manager);
}

CSampleProject::CSampleProject(CNotInstalled) {
    const std::wstring folder = intake::FromUtf8(m_dir.Path());
    intake::CreateSampleProject(folder, L"", false);
    m_project.OpenFile(folder + L"/" + intake::kSampleProjectFile, L"");

    m_host.ProjectDB = &m_project;
    m_host.ProjectDirectory = folder;
    m_host.WorkFolder = folder;
    m_host.HelpFolder = folder;
    m_host.StepTemplateFile = folder + L"/" + intake::kSampleStepTemplateFile;
    m_host.EquipDBFile = folder + L"/" + intake::kSampleEquipmentFile;
    m_host.MaterialsDBFile = folder + L"/" + intake::kSampleMaterialsFile;
    m_host.CurrentProjectID = intake::kSampleProjectID;
    for (const auto& row : Rows(m_project, L"SELECT StepID FROM ProjectStep ORDER BY StepID")) {
        const auto id = static_cast<int32_t>(std::get<int64_t>(row[0]));
        RegisterStep(id, folder + L"/STEP_" + std::to_wstring(id) + L".WC");
    }
}

CSampleProject::~CSampleProject() {
    if (m_installed) {
        HostApp::Install(m_previousHost);
        CSessionHubMngr::Install(m_previousManager);
    }
}

intake::CDatabase& CSampleProject::RegisterStep(int32_t stepID, const std::wstring& path) {
    auto db = std::make_unique<intake::CDatabase>();
    db->OpenFile(path, L"");
    m_host.StepRegistry.Append(stepID, db.get(), path);
    m_steps.push_back(std::move(db));
    return *m_steps.back();
}

intake::CDatabase* CSampleProject::StepDB(int32_t stepID) {
    const int at = m_host.StepRegistry.Find(stepID);
    return at < 0 ? nullptr : m_host.StepRegistry.Connections[static_cast<size_t>(at)];
}

intake::CDbValue CSampleProject::Value(intake::CDatabase& db, const std::wstring& sql) {
    intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
    return statement.Step() ? statement.Column(0) : intake::CDbValue{};
}

std::vector<std::vector<intake::CDbValue>> CSampleProject::Rows(intake::CDatabase& db,
                                                                const std::wstring& sql) {
    intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
    std::vector<std::vector<intake::CDbValue>> rows;
    while (statement.Step()) {
        std::vector<intake::CDbValue> row;
        for (int c = 0; c < statement.ColumnCount(); ++c) {
            row.push_back(statement.Column(c));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
