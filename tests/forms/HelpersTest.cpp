#include "forms/ErrorMessages.h"
#include "forms/ListNotify.h"
#include "forms/WorkFolder.h"
#include "intake/HostSession.h"
#include "intake/ScriptedUi.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

class CForm : public CDialog {
public:
    CForm()
        : CDialog({187,
                   L"Add a Unit Procedure",
                   {{1047, ControlKind::Edit, L"Name :", 50},
                    {1024, ControlKind::DropList, L"Primary Equipment Unit :"}}}) {}
};

// Records each message and answers 0, so a test can count what arrived.
class CMainWindow : public CHostWindow {
public:
    intptr_t SendMessage(uint32_t message, intptr_t wParam) override {
        received.emplace_back(message, wParam);
        return 0;
    }
    std::vector<std::pair<uint32_t, intptr_t>> received;
};

// Installs a host application for the test.
class CHostFixture : public ::testing::Test {
protected:
    CHostFixture() { m_previous = HostApp::Install(&host); }
    ~CHostFixture() override { HostApp::Install(m_previous); }
    HostApp host;
    intake::CIntakeContext ctx{&host, nullptr};

private:
    HostApp* m_previous;
};

} // namespace

TEST(ShowFieldError, ShowsAStopBoxAndSelectsTheFieldsText) {
    CScriptedUi ui;
    CForm form;
    form.CreateFromTemplate();
    form.GetEdit(1047)->SetWindowText(L"Dryer");
    // The focus starts on the other control, so finding it on 1047 afterwards proves that
    // ShowFieldError moved it. "Dryer" has five characters, hence the selection from 0 to 5.
    form.GetComboBox(1024)->SetFocus();
    ShowFieldError(form.GetEdit(1047), L"Please enter Unit Procedure Name!");
    const CFormState state = CaptureForm(form);
    EXPECT_TRUE(state.Control(1047).focused);
    EXPECT_EQ(state.Control(1047).selStart, 0);
    EXPECT_EQ(state.Control(1047).selEnd, 5);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);

    ShowControlError(form.GetComboBox(1024), L"Please select Primary Equipment!");
    EXPECT_TRUE(CaptureForm(form).Control(1024).focused);
    EXPECT_EQ(ui.MessageTexts().back(), L"Please select Primary Equipment!");
    form.DestroyWindow();
}

TEST_F(CHostFixture, NotifyListFilledTellsTheMainWindowAboutALiveList) {
    CForm form;
    form.CreateFromTemplate();
    CComboBox* list = form.GetComboBox(1024);
    NotifyListFilled(ctx, list); // no main window yet
    CMainWindow window;
    host.MainWindow = &window;
    NotifyListFilled(ctx, list);
    NotifyListFilled(ctx, nullptr);
    form.DestroyWindow();
    NotifyListFilled(ctx, list); // its window is gone
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].first, HostComboFilled);
    EXPECT_EQ(window.received[0].second, reinterpret_cast<intptr_t>(list));
}

TEST_F(CHostFixture, GetWorkFolderCopiesTheHostsFolder) {
    host.WorkFolder = L"/tmp/work";
    EXPECT_EQ(GetWorkFolder(ctx), L"/tmp/work");
    EXPECT_EQ(GetWorkFolder(intake::CIntakeContext()), L"");
}
