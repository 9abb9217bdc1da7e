#include "comments/CommentArea.h"

#include "comments/CommentCodec.h"
#include "comments/CommentEditor.h"
#include "comments/CommentFile.h"
#include "comments/CommentWrite.h"
#include "forms/DefaultCommentType.h"
#include "forms/ListNotify.h"
#include "forms/ShowFailure.h"
#include "forms/ValueQuery.h"
#include "intake/Files.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/FormWindow.h"
#include "intake/ui/MessageBox.h"
#include "platform/os/NewFile.h"
#include "records/ProcessCommentDataSet.h"
#include "records/QryTblCommentDataForCommentTypeSet.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using intake::ui::CB_ERR;
using intake::ui::CComboBox;
using intake::ui::MessageStyle;
using intake::ui::Notification;
using intake::ui::ShowMessage;

namespace {

constexpr wchar_t kTooLargeText[] = L"The comment is beyond the maximum size allowed.";

// Every comment row of a process or a step, decompressed, in table order; none when they
// cannot be read. A step's rows come from its own database, through the query its comment set
// uses (-1: every comment type).
std::optional<std::vector<CCommentEntry>> ReadComments(const intake::CIntakeContext& ctx,
                                                       CommentOwner owner, int32_t ownerID) {
    const bool process = owner == CommentOwner::Process;
    const int first = process ? 0 : 1; // the step's query starts with the row identifier
    std::vector<CCommentEntry> comments;
    const auto take = [&](const intake::CStatement& row) {
        CCommentEntry comment;
        comment.CommentTypeID = ColumnId(row, first);
        comment.RTF = ColumnText(row, first + 1);
        DecompressComment(comment.RTF);
        comment.Text = ColumnText(row, first + 2);
        DecompressComment(comment.Text);
        comments.push_back(std::move(comment));
    };
    const bool read =
        process
            ? QueryRows(ctx, SessionProjectDB(ctx),
                        LR"(SELECT "CommentTypeID", "CommentRTF", "CommentText" FROM )"
                        LR"("TblProcessCommentData" WHERE "ProcessID" = :pProcessID )"
                        LR"(ORDER BY _rowid_)",
                        {{L"pProcessID", intake::CDbValue{int64_t{ownerID}}}}, take)
            : QueryRows(ctx, SessionStepDB(ctx, ownerID), L"[QryTblCommentDataForCommentTypeID]",
                        {{L"pCommentTypeID", intake::CDbValue{int64_t{-1}}}}, take);
    if (!read) {
        return std::nullopt;
    }
    return comments;
}

// The first comment of the entry's type, as a set of that type would show it.
void TakeComment(const std::vector<CCommentEntry>& comments, CCommentEntry& entry) {
    // Without a match the entry keeps its empty texts, which stands for "no comment of this type".
    for (const CCommentEntry& comment : comments) {
        if (comment.CommentTypeID == entry.CommentTypeID) {
            entry.RTF = comment.RTF;
            entry.Text = comment.Text;
            return;
        }
    }
}

// Takes the reason from errno, so it must be called before anything else can change it. `what` is
// a bare verb: "write" gives "Cannot write the file ...".
std::wstring FileErrorText(const wchar_t* what, const std::wstring& path) {
    return std::wstring(L"Cannot ") + what + L" the file \"" + path + L"\": " +
           intake::FromUtf8(std::strerror(errno));
}

} // namespace

CCommentArea::CCommentArea(const intake::CIntakeContext& ctx, intake::ui::CFormWindow& page,
                           CommentOwner owner, CCommentAreaControls controls)
    : m_Page(page), m_Owner(owner), m_Controls(controls), m_ctx(ctx) {
    m_Page.OnNotify(m_Controls.TypeList, Notification::SelEndOk, [this] { SwitchType(); });
    m_Page.OnClicked(m_Controls.EditButton, [this] { EditCommentExternally(); });
}

CComboBox* CCommentArea::TypeList() const {
    // Looked up on each call because the control exists only while the page has a window; callers
    // must expect null.
    return m_Page.GetComboBox(m_Controls.TypeList);
}

// Changes the view only. The caller must set m_CurrentCommentType to match, or the next
// StoreQuickView files the text under the wrong type. For an unknown type the view stays as it is.
bool CCommentArea::ShowEntry(int32_t commentTypeID) {
    const CCommentEntry* entry = m_CommentWorkingCopy.Find(commentTypeID);
    if (entry == nullptr) {
        return false;
    }
    m_QuickView.SetRTF(entry->RTF);
    return true;
}

bool CCommentArea::Build(int32_t ownerID) {
    m_OwnerID = ownerID;
    m_CommentWorkingCopy.Entries.clear();
    m_CurrentCommentType = -1;
    m_CurrentListPosition = 0;
    m_Built = true;
    CComboBox* list = TypeList();

    // The comment types are read once, for the default and for the list.
    std::vector<CCommentType> types;
    const bool typesRead = ReadCommentTypes(m_ctx, types);
    const int32_t defaultType = typesRead ? DefaultCommentTypeID(types) : 1;
    std::wstring defaultDescription;
    bool remembered = false;

    // The owner's comments are read with one statement when the first type needs them.
    std::optional<std::vector<CCommentEntry>> comments;
    for (const CCommentType& type : types) {
        CCommentEntry entry;
        entry.CommentTypeID = type.CommentTypeID;
        if (m_OwnerID != -1) {
            if (!comments) {
                comments = ReadComments(m_ctx, m_Owner, m_OwnerID);
            }
            if (!comments) {
                return false;
            }
            TakeComment(*comments, entry);
        }
        m_CommentWorkingCopy.Entries.push_back(std::move(entry));
        if (list != nullptr) {
            list->AddEntry(type.Description, type.CommentTypeID);
        }
        if (type.CommentTypeID == defaultType && !remembered) {
            defaultDescription = type.Description;
            remembered = true;
        }
    }

    if (list != nullptr) {
        list->SetCurSel(0);
        if (list->GetCount() > 0) {
            // Without an entry of the default type the view shows the type the list shows, so
            // that what the user sees is what gets stored.
            if (ShowEntry(defaultType)) {
                m_CurrentCommentType = defaultType;
            } else {
                m_CurrentCommentType = list->GetItemData(0);
                ShowEntry(m_CurrentCommentType);
            }
        }
        if (remembered) {
            const int position = list->SelectString(-1, defaultDescription);
            if (position != CB_ERR) {
                m_CurrentListPosition = position;
            }
        }
        NotifyListFilled(m_ctx, list);
    }
    return true;
}

void CCommentArea::StoreQuickView() {
    if (!m_Built) {
        return;
    }
    // The entry is marked touched even if its text did not change, so a type that was merely shown
    // and left is written again by Save.
    if (CCommentEntry* entry = m_CommentWorkingCopy.Find(m_CurrentCommentType)) {
        entry->RTF = m_QuickView.GetRTF();
        entry->Text = m_QuickView.GetText();
        entry->Touched = 1;
    }
}

bool CCommentArea::CheckSize() const {
    const std::wstring& rtf = m_QuickView.GetRTF();
    if (rtf.size() > kMaxRtfLength) {
        ShowMessage(m_ctx, kTooLargeText);
        return false;
    }
    std::wstring stored = rtf;
    CompressComment(stored);
    if (stored.size() > kMaxStoredLength) {
        ShowMessage(m_ctx, kTooLargeText);
        return false;
    }
    return true;
}

void CCommentArea::StoreAndShowSelected() {
    // Runs without a size check and even when the selection has not moved. Storing comes first,
    // since ShowEntry overwrites the view.
    StoreQuickView();
    CComboBox* list = TypeList();
    if (list == nullptr || list->GetCurSel() < 0) {
        return;
    }
    const int position = list->GetCurSel();
    const int32_t commentTypeID = list->GetItemData(position);
    ShowEntry(commentTypeID);
    m_CurrentListPosition = position;
    m_CurrentCommentType = commentTypeID;
}

void CCommentArea::SwitchType() {
    CComboBox* list = TypeList();
    if (list == nullptr) {
        return;
    }
    const int position = list->GetCurSel();
    if (position == m_CurrentListPosition || position < 0) {
        return;
    }
    if (!CheckSize()) {
        // Puts the list back on the type whose text is still in the view, so the user can shorten
        // it. From position 2 to 5 with too long a text, the list returns to 2.
        list->SetCurSel(m_CurrentListPosition);
        return;
    }
    // The order matters. Going from type 3 to type 7, the view is stored under 3, then 7 is shown,
    // and only then does 7 become current; set earlier, it would receive the text of 3.
    StoreQuickView();
    const int32_t commentTypeID = list->GetItemData(position);
    ShowEntry(commentTypeID);
    m_CurrentListPosition = position;
    m_CurrentCommentType = commentTypeID;
}

void CCommentArea::EditCommentExternally() {
    const std::wstring path = intake::JoinPath(m_CommentFolder, kCommentEditFileName);
    const std::string file = intake::ToUtf8(path);
    const std::string given = CommentFileContents(m_QuickView.GetRTF());
    // Readable by the user alone, since it holds the comment; made anew, so that neither a file
    // left from before nor a link planted at its name is written through.
    std::wstring error;
    if (!intake::WriteNewFile(path, given, 0600, error)) {
        ShowMessage(m_ctx, FileErrorText(L"write", path));
        return;
    }
    const std::vector<std::wstring> command = CommentEditorCommand(path);
    const intake::CProgramEnd end = RunCommentEditor(m_ctx, command);
    if (end.How == intake::CProgramEnd::Kind::NotStarted) {
        std::printf("CreateProcess failed (%d).\n", end.Code);
        std::fflush(stdout);
        ShowMessage(m_ctx, EditorFailureText(command.front(), end));
        return;
    }
    if (!end.Succeeded()) {
        // What an editor that failed left in the file (nothing, or half) is not the comment.
        std::remove(file.c_str());
        ShowMessage(m_ctx, EditorFailureText(command.front(), end));
        return;
    }
    std::string edited;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            ShowMessage(m_ctx, FileErrorText(L"read", path));
            return;
        }
        edited.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            ShowMessage(m_ctx, FileErrorText(L"read", path));
            return;
        }
    }
    // A file saved as it was given leaves the comment as it was (an empty one stays empty).
    if (edited != given) {
        m_QuickView.SetRTF(CommentFromEditorFile(edited));
    }
    if (std::remove(file.c_str()) != 0) {
        ShowMessage(m_ctx, FileErrorText(L"delete", path));
    }
}

bool CCommentArea::Save(int32_t ownerID) {
    if (m_OwnerID == -1) {
        m_OwnerID = ownerID;
    }
    if (m_OwnerID == -1) {
        return true;
    }
    std::optional<CRecordsetFailure> failure;
    if (!WriteComments(m_ctx, m_Owner, m_OwnerID, m_CommentWorkingCopy, failure)) {
        ShowFailure(m_ctx, failure);
        return false;
    }
    return true;
}
