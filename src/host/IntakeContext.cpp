#include "intake/IntakeContext.h"

#include "intake/HostSession.h"
#include "intake/ui/Backend.h"
#include "intake/ui/MessageBox.h"
#include "records/ConnectionCache.h"

namespace intake {

CIntakeContext::CIntakeContext() : CIntakeContext(nullptr, nullptr) {}

CIntakeContext::CIntakeContext(HostApp* host, CSessionHubMngr* sessionManager)
    : m_host(host), m_sessionManager(sessionManager),
      m_connections(std::make_unique<CConnectionCache>()) {}

CIntakeContext::~CIntakeContext() = default;

CIntakeContext CIntakeContext::FromInstalled() {
    return CIntakeContext(HostApp::Get(), CSessionHubMngr::Instance());
}

bool CIntakeContext::MainHostMode() const {
    return m_sessionManager != nullptr && m_sessionManager->GetCalledFromVantrel() != 0;
}

ui::IBackend* CIntakeContext::Backend() const {
    return m_backend != nullptr ? m_backend : ui::GetBackend();
}

ui::IMessageHandler* CIntakeContext::MessageHandler() const {
    return m_messages != nullptr ? m_messages : ui::GetMessageHandler();
}

const ui::CResourceSource*
CIntakeContext::SetResourceSource(const ui::CResourceSource* source) const {
    const ui::CResourceSource* previous = m_resources;
    m_resources = source;
    return previous;
}

} // namespace intake
