#include "HostSession.h"

#include "intake/MaterialSet.h"
#include "intake/Statement.h"
#include "intake/Text.h"

#include <cstdlib>

namespace {

std::wstring SchemaOrFile(const std::wstring& address, bool onServer, const wchar_t* schema,
                          const wchar_t* file) {
    return onServer ? intake::CConnectString::WithSchema(address, schema) : address + L"/" + file;
}

} // namespace

CHostSession::CHostSession(const std::wstring& address)
    : m_address(address), m_onServer(intake::CConnectString::IsServer(address)),
      m_storage(intake::StepStorageFor(CommentFolder(), &m_project)),
      m_context(std::make_shared<intake::CIntakeContext>(&m_host, &m_manager)), m_entry(m_context) {
    NewUser();
    m_previousHost = HostApp::Install(&m_host);
    m_previousManager = CSessionHubMngr::Install(&m_manager);
    m_project.OpenFile(SchemaOrFile(address, m_onServer, L"project", L"Project.db"),
                       intake::DatabasePassword());
    m_host.ProjectDB = &m_project;
    m_host.ProjectDirectory = CommentFolder();
    m_host.EquipDBFile = SchemaOrFile(address, m_onServer, L"equipment", L"Equipment.db");
    m_host.MaterialsDBFile = SchemaOrFile(address, m_onServer, L"materials", L"Materials.db");
    m_host.StepTemplateFile =
        SchemaOrFile(address, m_onServer, L"step_template", L"StepTemplate.WC");
    const char* tmp = std::getenv("TMPDIR");
    m_host.WorkFolder = intake::FromUtf8(tmp && *tmp ? tmp : "/tmp") + L"/";
    m_host.HelpFolder = m_host.WorkFolder;
    m_host.CurrentProjectID = 1;
    m_host.StepRegistry.OpenOnDemand = [this](int32_t stepID) { OpenStep(stepID); };
}

CHostSession::~CHostSession() {
    CMaterialSet::Instance()->Destroy();
    m_user.reset();
    HostApp::Install(m_previousHost);
    CSessionHubMngr::Install(m_previousManager);
}

intake::ui::CScriptedUi& CHostSession::NewUser() {
    m_user.reset(); // restores the backend it replaced before the next one installs itself
    m_user.emplace();
    m_context->UseBackend(&*m_user);
    m_context->UseMessageHandler(&*m_user);
    return *m_user;
}

std::wstring CHostSession::CommentFolder() const {
    return m_onServer ? m_address : m_address + L"/";
}

void CHostSession::OpenStep(int32_t stepID) {
    // Only a step of the project: another host's new step has its file before its row commits.
    intake::CStatement known(m_project.Handle(),
                             R"(SELECT 1 FROM "ProjectStep" WHERE "StepID" = :id)");
    known.Bind(L"id", intake::CDbValue(int64_t{stepID}));
    if (!known.Step()) {
        return;
    }
    try {
        m_steps.push_back(m_storage->OpenStep(stepID));
    } catch (const intake::CDbError&) {
        return; // not registered: the component says what it says of a step it cannot open
    }
    m_host.StepRegistry.Append(stepID, m_steps.back().get(), m_storage->StepAddress(stepID));
}
