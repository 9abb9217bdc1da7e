#pragma once

#include "intake/HostSession.h"
#include "intake/MaterialSet.h"

#include <string>

// The host that hands out the materials database at `address` (a file or a server schema), in
// main-host mode, installed as the session for the object's life; the material service built on
// it goes with it.
class CBenchMaterialsHost {
public:
    explicit CBenchMaterialsHost(const std::wstring& address) {
        m_app.MaterialsDBFile = address;
        m_previousApp = HostApp::Install(&m_app);
        m_previousManager = CSessionHubMngr::Install(&m_manager);
    }
    ~CBenchMaterialsHost() {
        CMaterialSet::Instance()->Destroy();
        HostApp::Install(m_previousApp);
        CSessionHubMngr::Install(m_previousManager);
    }
    CBenchMaterialsHost(const CBenchMaterialsHost&) = delete;
    CBenchMaterialsHost& operator=(const CBenchMaterialsHost&) = delete;

private:
    class CManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };
    HostApp m_app;
    CManager m_manager;
    HostApp* m_previousApp = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
};
