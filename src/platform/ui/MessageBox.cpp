#include "intake/ui/MessageBox.h"

#include "intake/Text.h"
#include "intake/ui/Backend.h"

#include <cstdio>

namespace intake::ui {
namespace {

// The process-wide current handler, like the one message loop of a desktop application.
IMessageHandler* g_handler = nullptr;

} // namespace

MessageAnswer ShowMessage(const std::wstring& text, MessageStyle style) {
    if (g_handler != nullptr) {
        const CUserTurn turn;
        return g_handler->OnMessage(text, style);
    }
    std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
    return style == MessageStyle::Question ? MessageAnswer::No : MessageAnswer::Ok;
}

IMessageHandler* SetMessageHandler(IMessageHandler* handler) {
    IMessageHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

} // namespace intake::ui
