#pragma once

#include "ProjectSession.h"
#include "SampleProject.h"
#include "intake/IntakeExport.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

// A sample project opened the way intake-host opens one: its own host application and
// session, in main-host mode, installed for the test.
class HostFixture : public ::testing::Test {
protected:
    HostFixture() : folder(intake::FromUtf8(dir.Path())), work(folder + L"/") {
        intake::CreateSampleProject(folder, L"", false);
        previousHost = HostApp::Install(&host);
        previousManager = CSessionHubMngr::Install(&manager);
        intake::host::CSessionOptions options;
        options.WorkFolder = work;
        session = std::make_unique<intake::host::CProjectSession>(host, folder, options);
        entry = std::make_unique<CIntakeExport>();
    }
    ~HostFixture() override {
        entry.reset();
        session.reset();
        CSessionHubMngr::Install(previousManager);
        HostApp::Install(previousHost);
    }

    CTempDir dir;
    std::wstring folder;
    std::wstring work;
    intake::host::CHostApplication host;
    intake::host::CMainHostManager manager;
    std::unique_ptr<intake::host::CProjectSession> session;
    std::unique_ptr<CIntakeExport> entry; // kept across the editor calls, as the host keeps it
    HostApp* previousHost = nullptr;
    CSessionHubMngr* previousManager = nullptr;
};
