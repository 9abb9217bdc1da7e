#pragma once

#include "intake/IntakeContext.h"
#include "intake/ui/PropertySheet.h"
#include "process/ProcessOptional.h"
#include "process/ProcessRequired.h"
#include "process/ProcessValue.h"
#include "records/SaveOutcome.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The process sheet: the pages "Required" and "Optional", OK and Cancel. Its title says
// whether a process is added or edited; OK first checks the name itself, then lets every page
// that was shown accept its entries.
class CProcessDialog : public intake::ui::CPropertySheet {
public:
    // `commentFolder` holds the external editor's temporary comment file.
    CProcessDialog(const intake::CIntakeContext& ctx, const std::wstring& commentFolder);

    // Edit mode: takes the process's stored values into the pages. False when a table could
    // not be read (the message has been shown); the sheet may be shown all the same.
    bool LoadProcess(int32_t processID);

    CProcessRequired& Required() { return m_Required; }
    CProcessOptional& Optional() { return m_Optional; }
    const std::wstring& CommentFolder() const { return m_CommentFolder; }
    const intake::CIntakeContext& Context() const { return m_ctx; }
    // The [Process] row as LoadProcess read it; none for a new process.
    const std::optional<CProcessRow>& LoadedRow() const { return m_loaded; }

    // Runs when OK's checks have passed, before the sheet closes: a conflict keeps it open.
    void SetSave(std::function<CSaveOutcome()> save) { m_save = std::move(save); }
    // What the save answered; none when it did not run.
    const std::optional<CSaveOutcome>& SaveOutcome() const { return m_outcome; }

protected:
    bool OnInitDialog() override;
    bool OnOK() override;

private:
    // The name as the save will see it, before the pages check the rest.
    bool NameIsAcceptable();

    CProcessRequired m_Required;
    CProcessOptional m_Optional;
    std::wstring m_CommentFolder;
    std::optional<CProcessRow> m_loaded;
    std::function<CSaveOutcome()> m_save;
    std::optional<CSaveOutcome> m_outcome;
    const intake::CIntakeContext& m_ctx;
};
