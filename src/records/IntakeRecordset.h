#pragma once

#include "intake/Database.h"
#include "intake/IntakeContext.h"
#include "intake/Recordset.h"
#include "records/ConnectionCache.h"
#include "records/RecordsetFailure.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The message a record set shows when the connection it is given is not open; the spelling is
// fixed per record set.
enum class NotOpenText {
    Opened, // "Database file is not opened yet!"
    Opend,  // "Database file is not opend yet!"
    None,   // no check, no message
};

// The common pattern of the component's record sets. A derived set implements OpenSet with
// OpenShared (a connection of the host session, never closed here) or OpenOwn (a connection the
// set opens by path and owns). Database errors are caught and kept with their text; the
// operation then answers false, nothing is raised and nothing is shown: the caller shows
// Failure(). A set reads the session
// through the context it is built with, which outlives it.
class CIntakeRecordset : public intake::CRecordset {
public:
    explicit CIntakeRecordset(const intake::CIntakeContext& ctx)
        : CRecordset(nullptr), m_ctx(&ctx) {}
    ~CIntakeRecordset() override;

    const intake::CIntakeContext& Context() const { return *m_ctx; }

    // Closes the set if it is open; an own connection is closed and released as well, unless
    // the set keeps it until it is destroyed or opened again.
    virtual void CloseSet();

    // Runs a record-set operation; a database error is kept as the failure and gives false.
    bool Guard(const std::function<void()>& operation);

    // What the last operation that answered false reported; empty when it failed without a
    // message (no connection) or nothing failed.
    const std::optional<CRecordsetFailure>& Failure() const { return m_failure; }

protected:
    // For the shared material sets, which have no context of their own (they serve every
    // caller of the process): they never call Context().
    explicit CIntakeRecordset(std::nullptr_t) : CRecordset(nullptr) {}

    // Opens on a shared connection: success at once when open already (nothing re-read), false
    // without a failure when there is no connection, the not-open text when it is closed.
    // `prepare` stores parameters and sort just before the set opens.
    bool OpenShared(intake::CDatabase* connection, NotOpenText notOpen,
                    const std::function<void()>& prepare = {});

    // Opens on a connection to `path`, with the connect string of the path and the database
    // password: the connection the component keeps for that file while the project is open
    // (opened when first asked for, kept by the context). `notOpen` is checked after
    // the file is opened. A failed open of the set releases the connection unless
    // `keepConnectionOnFailure`.
    bool OpenOwn(const std::wstring& path, NotOpenText notOpen,
                 const std::function<void()>& prepare = {}, bool keepConnectionOnFailure = false);

    void ReleaseOwnConnection();
    bool m_keepConnectionOnClose = false;

private:
    // Keeps `text` (when there is one) as the failure and answers false.
    bool Fail(const wchar_t* text);

    std::optional<CRecordsetFailure> m_failure;
    const intake::CIntakeContext* m_ctx = nullptr;
    std::shared_ptr<intake::CDatabase> m_ownConnection;
};

// Stores an identifier into a bound member: -1 (none) is stored as null.
void SetIdOrNull(intake::CRecordset& record, int32_t& member, int32_t value);

// The text of `variant`, or null for NotOpenText::None.
const wchar_t* NotOpenMessage(NotOpenText variant);

extern const wchar_t* const kNotEnoughMemoryText;
