#pragma once

#include "comments/CommentArea.h"
#include "forms/MyComboBox.h"
#include "intake/IntakeContext.h"
#include "intake/ui/PropertyPage.h"

#include <cstdint>
#include <string>

inline constexpr int32_t IDC_PICK_KEY_RAW_MATERIAL = 1177;
inline constexpr int32_t IDC_PICK_FINAL_PRODUCT = 1178;
inline constexpr int32_t IDC_PROCESS_COMMENT_TYPE = 1058;
inline constexpr int32_t IDC_PROCESS_QUICK_VIEW = 1022;
inline constexpr int32_t IDC_PROCESS_EDIT_COMMENT = 1068;

// Dialog 247: the controls of the process sheet's required page.
intake::ui::CDialogTemplate ProcessRequiredTemplate();

// The process sheet's page "Required": name and version, key raw material and final product,
// and the process comments. It holds the process's data for the save.
class CProcessRequired : public intake::ui::CPropertyPage {
public:
    explicit CProcessRequired(const intake::CIntakeContext& ctx);

    // The folder of the external editor's temporary comment file.
    void SetCommentFolder(const std::wstring& folder);
    bool IsNewProcess() const { return m_ProcessID == -1; }

    // Leaving the page: its entries are read and the comment must fit.
    bool OnKillActive() override;
    // OK: every entry is checked in order; the first refusal keeps the sheet open.
    bool OnAccept() override;
    void OnHelp() override;

    int32_t m_ProcessID = -1;    // the process edited; -1 for a new one
    int32_t m_NewProcessID = -1; // set by the save of a new process
    int32_t m_StartStepID = -1;  // the project's step "START", found by the save
    std::wstring m_StartStepName;
    std::wstring m_ProcessName;
    std::wstring m_ProcessVersion;
    int32_t m_KeyRawMaterialID = -1;
    int32_t m_FinalProductID = -1;
    // Names to select when the page opens (edit mode).
    std::wstring m_KeyRawMaterialName;
    std::wstring m_FinalProductName;
    std::wstring m_CommentFolder;
    bool m_Initialized = false;
    // The process's comments, saved under its identifier (the new one for a new process).
    CCommentArea m_Comments;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(intake::ui::CDataExchange& dx) override;

private:
    // "...": the host browses the materials, then both lists are filled again.
    void PickMaterial(CMyComboBox& list, CMyComboBox& other, const wchar_t* failureText);
    // No other process of the project database has the entered name and version; false with
    // the message shown, also when the table cannot be read.
    bool NameAndVersionAreFree();

    CMyComboBox m_KeyRawMaterialList;
    CMyComboBox m_FinalProductList;
    const intake::CIntakeContext& m_ctx;
};
