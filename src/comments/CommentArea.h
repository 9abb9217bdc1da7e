#pragma once

#include "comments/CommentWorkingCopy.h"
#include "comments/CommentWrite.h"
#include "comments/CustomEditCtrl.h"
#include "intake/IntakeContext.h"

#include <cstdint>
#include <string>

namespace intake::ui {
class CComboBox;
class CFormWindow;
} // namespace intake::ui

// Where the area sits in its page's template.
struct CCommentAreaControls {
    int32_t TypeList;   // drop-down list of the comment types
    int32_t QuickView;  // a ControlKind::RichText control, in the place of the hidden frame
    int32_t EditButton; // "Edit Comment"
};

// The comment area of a page: the comment-type list, the QuickView and "Edit Comment". It keeps
// every comment of the item in a working copy while the sheet is open; saving writes back the
// entries that were touched, compressed.
//
// A page embeds one and wires it like this:
//
//     CMyPage() : CPropertyPage(MyTemplate()),
//                 m_Comments(*this, CommentOwner::Process, {1058, 1022, 1068}) {
//         BindControl(1022, m_Comments.QuickView());
//         m_Comments.SetCommentFolder(folder);
//     }
//     OnInitDialog():       base first, then m_Comments.Build(ownerID)
//     DoDataExchange(dx):   when dx.m_bSaveAndValidate, m_Comments.StoreQuickView()
//     OnKillActive():       UpdateData(true) && m_Comments.CheckSize()
//     the item's save:      m_Comments.Save(ownerID)
//
// The area handles the list's confirmed selection (switching the type) and the button itself;
// the page adds nothing for them. All messages are shown by the area.
class CCommentArea {
public:
    // Registers the area's handlers on `page`, which must outlive it (the page owns the area).
    CCommentArea(const intake::CIntakeContext& ctx, intake::ui::CFormWindow& page,
                 CommentOwner owner, CCommentAreaControls controls);
    CCommentArea(const intake::CIntakeContext& ctx, const CCommentArea&) = delete;
    CCommentArea& operator=(const CCommentArea&) = delete;

    // The view to bind to the template's rich-text control (CFormWindow::BindControl).
    CCustomEditCtrl& QuickView() { return m_QuickView; }
    const CCustomEditCtrl& QuickView() const { return m_QuickView; }

    // Folder of the external editor's temporary file; the file name is appended to it directly.
    void SetCommentFolder(const std::wstring& folder) { m_CommentFolder = folder; }
    const std::wstring& CommentFolder() const { return m_CommentFolder; }

    // Builds the area once the page's window exists: the working copy of every comment type of
    // `ownerID` (-1: an item not saved yet, all comments empty), the type list, and the
    // QuickView on the default type; then HostComboFilled for the list. The comment types and
    // the owner's comments are each read with one statement. False when the comments could not
    // be read: the database's message was shown and building stopped before the list.
    bool Build(int32_t ownerID);
    bool IsBuilt() const { return m_Built; }

    // Puts the QuickView into the entry of the current type: the kept RTF copy, the plain text
    // the view shows, touched. Nothing before the area is built.
    void StoreQuickView();
    // The QuickView's RTF fits: at most 458745 characters, and at most 63999 once compressed.
    // Otherwise "The comment is beyond the maximum size allowed." and false.
    bool CheckSize() const;
    // Stores the QuickView, then shows the entry of the type selected in the list and makes that
    // position and type current (the process page's accept).
    void StoreAndShowSelected();
    // The user confirmed a list entry: size check, store, show the selected type. Called by the
    // area's own handler; public for pages that dispatch the list themselves.
    void SwitchType();
    // "Edit Comment": the kept RTF (a minimal RTF document when it is empty) goes to
    // "ZELNCommentEdit.rtf" in the comment folder, readable by the user only; the external
    // editor (see CommentEditor.h) runs on it while the backend shows a note, and what it saved,
    // RTF or text (CommentFile.h), becomes the QuickView's RTF. A file saved unchanged changes
    // nothing. An editor that cannot be started is named in a message (and "CreateProcess
    // failed (%d).\n" goes to standard output); one that crashes or ends with a status other
    // than 0 is reported and its file removed. In both cases the comment stays as it was.
    void EditCommentExternally();

    // Writes every touched entry for `ownerID` (used when the area's owner is -1; a process with
    // neither saves nothing): an empty RTF deletes the stored row, any other is written
    // compressed with its plain text. A comment set that cannot be opened skips its entry; a
    // database error is shown and ends the saving of comments.
    // False when a comment could not be written (the failure shown).
    bool Save(int32_t ownerID);

    CommentOwner Owner() const { return m_Owner; }
    int32_t OwnerID() const { return m_OwnerID; }
    const CCommentWorkingCopy& WorkingCopy() const { return m_CommentWorkingCopy; }
    // The type the QuickView shows (-1 before the first load) and its position in the list.
    int32_t CurrentCommentType() const { return m_CurrentCommentType; }
    int CurrentListPosition() const { return m_CurrentListPosition; }

    static constexpr size_t kMaxRtfLength = 458745;
    static constexpr size_t kMaxStoredLength = 63999;

private:
    intake::ui::CComboBox* TypeList() const;
    // Shows the RTF of the type's entry in the QuickView; false when there is no such entry.
    bool ShowEntry(int32_t commentTypeID);

    intake::ui::CFormWindow& m_Page;
    const CommentOwner m_Owner;
    const CCommentAreaControls m_Controls;
    int32_t m_OwnerID = -1;
    CCommentWorkingCopy m_CommentWorkingCopy;
    int32_t m_CurrentCommentType = -1;
    int m_CurrentListPosition = 0;
    CCustomEditCtrl m_QuickView;
    std::wstring m_CommentFolder;
    bool m_Built = false;
    const intake::CIntakeContext& m_ctx;
};
