#include "intake/ui/MessageBox.h"

#include "intake/IntakeContext.h"
#include "intake/Text.h"
#include "intake/ui/Backend.h"

#include <cstdio>

namespace intake::ui {
namespace {

// The process-wide current handler, like the one message loop of a desktop application.
IMessageHandler* g_handler = nullptr;

} // namespace

MessageAnswer ShowMessage(IMessageHandler* handler, IBackend* backend, const std::wstring& text,
                          MessageStyle style) {
    if (handler != nullptr) {
        const CUserTurn turn(backend);
        return handler->OnMessage(text, style);
    }
    std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
    return style == MessageStyle::Question ? MessageAnswer::No : MessageAnswer::Ok;
}

MessageAnswer ShowMessage(const std::wstring& text, MessageStyle style) {
    return ShowMessage(g_handler, GetBackend(), text, style);
}

MessageAnswer ShowMessage(const intake::CIntakeContext& ctx, const std::wstring& text,
                          MessageStyle style) {
    return ShowMessage(ctx.MessageHandler(), ctx.Backend(), text, style);
}

IMessageHandler* GetMessageHandler() {
    return g_handler;
}

IMessageHandler* SetMessageHandler(IMessageHandler* handler) {
    IMessageHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

} // namespace intake::ui
