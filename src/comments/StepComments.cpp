#include "comments/StepComments.h"

#include "intake/HostSession.h"
#include "platform/ui/DataExchange.h"
#include "siblings/ContextHelp.h"

#include <utility>

using namespace intake::ui;

namespace {

constexpr wchar_t kLinkDocuments[] = L"Link Documents :";

} // namespace

CDialogTemplate StepCommentsTemplate() {
    // Hidden and disabled together, so these controls can neither be seen nor take input while
    // their identifiers stay in the template.
    constexpr uint32_t kUnused = Hidden | Disabled;
    return {246,
            L"Comments",
            {
                {IDC_STEP_COMMENT_TYPE, ControlKind::DropList, L"The Comment Type is :"},
                {IDC_STATIC, ControlKind::Label,
                 L"Quick View (Embedded objects visible within popup editor):"},
                {IDC_STEP_QUICK_VIEW, ControlKind::RichText},
                {IDC_STEP_EDIT_COMMENT, ControlKind::Button, L"Edit Comment"},
                // Kept in the form as it always was; the page does not use it.
                {1059, ControlKind::Group, kLinkDocuments, 0, {}, kUnused},
                {1060, ControlKind::Edit, {}, 0, kLinkDocuments, kUnused},
                {1061, ControlKind::Button, L"...", 0, kLinkDocuments, kUnused | Beside},
                {1062, ControlKind::Edit, {}, 0, kLinkDocuments, kUnused},
                {1063, ControlKind::Button, L"...", 0, kLinkDocuments, kUnused | Beside},
                {1064, ControlKind::Edit, {}, 0, kLinkDocuments, kUnused},
                {1065, ControlKind::Button, L"...", 0, kLinkDocuments, kUnused | Beside},
            }};
}

CStepComments::CStepComments(const intake::CIntakeContext& ctx, const std::wstring& commentFolder,
                             std::function<bool()> viewEnabled)
    : CPropertyPage(StepCommentsTemplate()), m_ViewEnabled(std::move(viewEnabled)),
      m_Comments(ctx, *this, CommentOwner::Step,
                 {IDC_STEP_COMMENT_TYPE, IDC_STEP_QUICK_VIEW, IDC_STEP_EDIT_COMMENT}),
      m_ctx(ctx) {
    BindControl(IDC_STEP_QUICK_VIEW, m_Comments.QuickView());
    m_Comments.SetCommentFolder(commentFolder);
}

bool CStepComments::SetStep(int32_t stepID) {
    m_StepID = stepID;
    return true;
}

bool CStepComments::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_Comments.Build(m_StepID);
    return true;
}

void CStepComments::DoDataExchange(CDataExchange& dx) {
    // Only the saving direction does anything, because Build fills the controls on initialisation.
    if (dx.m_bSaveAndValidate) {
        m_Comments.StoreQuickView();
    }
}

void CStepComments::OnSetActive() {
    // An empty test is checked first, since calling an empty std::function would throw; without a
    // test the view is enabled.
    m_Comments.QuickView().EnableWindow(!m_ViewEnabled || m_ViewEnabled());
}

bool CStepComments::OnKillActive() {
    // The order matters: the size check must see the text just stored, and it is skipped when the
    // exchange fails.
    return UpdateData(true) && m_Comments.CheckSize();
}

void CStepComments::OnHelp() {
    const HostApp* app = m_ctx.Host();
    DisplayHelp(m_ctx,
                (app != nullptr ? app->HelpFolder : std::wstring()) + L"\\" + L"USERMANUAL.CHM",
                kStepCommentsHelpTopic);
}
