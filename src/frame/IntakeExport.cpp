#include "intake/IntakeExport.h"

#include "frame/ModuleResources.h"
#include "intake/Files.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "materials/MaterialServices.h"
#include "platform/ui/ResourceSource.h"
#include "records/ConnectionCache.h"
#include "records/IntakeRecordset.h"

CIntakeExport::CIntakeExport()
    : CIntakeExport(
          std::make_shared<intake::CIntakeContext>(HostApp::Get(), CSessionHubMngr::Instance())) {
    m_releasesProcessServices = true;
}

CIntakeExport::CIntakeExport(std::shared_ptr<intake::CIntakeContext> context)
    : m_context(std::move(context)), m_module(intake::FindLoadedModule("libIntake.so")),
      m_savedResources(m_context->SetResourceSource(&ModuleResources())) {}

CIntakeExport::~CIntakeExport() {
    if (m_releasesProcessServices) {
        // The material services and their connections are the process's; a host that passes
        // contexts (and may run them on several threads) releases them itself.
        ReleaseMaterialServices();
        ReleaseCachedConnections();
    }
    // The files the component opened by path belong to the host's project: none stays open
    // after the component is done with them.
    m_context->Connections().Clear();
    m_context->SetResourceSource(m_savedResources);
}

int32_t CIntakeExport::AddOperation(int32_t, int32_t, int32_t, int32_t*) {
    CHostWaitCursor busy(*m_context);
    return 1;
}
