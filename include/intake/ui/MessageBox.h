#pragma once

#include "intake/Export.h"

#include <string>

// The one seam through which every message box of the component passes. The active form
// backend answers it; without one, a message is written to standard error and answered "OK"
// (or "No" for a question), so nothing ever blocks on a missing display.

namespace intake {
class CIntakeContext;
}

namespace intake::ui {

class IBackend;

enum class MessageStyle {
    Plain,    // information, OK button
    Error,    // stop icon, OK button
    Question, // Yes and No buttons
};

enum class MessageAnswer { Ok, Yes, No };

class INTAKE_EXPORT IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
    virtual MessageAnswer OnMessage(const std::wstring& text, MessageStyle style) = 0;
};

// Shown through the process-wide handler: for callers outside any context.
INTAKE_EXPORT MessageAnswer ShowMessage(const std::wstring& text,
                                        MessageStyle style = MessageStyle::Plain);
// Shown through the context's handler (its backend has the user's turn meanwhile).
INTAKE_EXPORT MessageAnswer ShowMessage(const intake::CIntakeContext& ctx, const std::wstring& text,
                                        MessageStyle style = MessageStyle::Plain);
// Shown through `handler`, `backend` having the user's turn; a null handler writes the text to
// standard error and answers as without a backend.
INTAKE_EXPORT MessageAnswer ShowMessage(IMessageHandler* handler, IBackend* backend,
                                        const std::wstring& text, MessageStyle style);

// Installs the handler that answers messages and returns the one it replaces. The caller keeps
// ownership and restores the previous handler before it goes away (see CMessageHandlerScope).
INTAKE_EXPORT IMessageHandler* SetMessageHandler(IMessageHandler* handler);
INTAKE_EXPORT IMessageHandler* GetMessageHandler();

class INTAKE_EXPORT CMessageHandlerScope {
public:
    explicit CMessageHandlerScope(IMessageHandler* handler)
        : m_previous(SetMessageHandler(handler)) {}
    ~CMessageHandlerScope() { SetMessageHandler(m_previous); }
    CMessageHandlerScope(const CMessageHandlerScope&) = delete;
    CMessageHandlerScope& operator=(const CMessageHandlerScope&) = delete;

private:
    IMessageHandler* m_previous;
};

} // namespace intake::ui
