#include "HostProject.h"

#include "support/ReadRows.h"

CHostProject::~CHostProject() {
    if (m_installed) {
        HostApp::Install(m_previousHost);
        CSessionHubMngr::Install(m_previousManager);
    }
}

std::vector<int32_t> CHostProject::StepIDs(const std::string& sql) {
    std::vector<int32_t> ids;
    for (const auto& row : Rows(m_project, sql)) {
        ids.push_back(static_cast<int32_t>(Int(row[0])));
    }
    return ids;
}

void CHostProject::RegisterStep(int32_t id, const std::wstring& address,
                                const std::wstring& password) {
    auto db = std::make_unique<intake::CDatabase>();
    db->OpenFile(address, password);
    m_host.StepRegistry.Append(id, db.get(), address);
    m_steps.push_back(std::move(db));
}

void CHostProject::Install() {
    m_previousHost = HostApp::Install(&m_host);
    m_previousManager = CSessionHubMngr::Install(&m_manager);
    m_installed = true;
}
