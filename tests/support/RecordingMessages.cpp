/*
 * Swaps itself in as the message handler on construction and puts the replaced one back on
 * destruction, so nested recorders must end in reverse order.
 */
#include "support/RecordingMessages.h"

using intake::ui::MessageAnswer;
using intake::ui::MessageStyle;

CRecordingMessages::CRecordingMessages() : m_previous(intake::ui::SetMessageHandler(this)) {}

CRecordingMessages::~CRecordingMessages() {
    intake::ui::SetMessageHandler(m_previous);
}

MessageAnswer CRecordingMessages::OnMessage(const std::wstring& text, MessageStyle style) {
    m_shown.push_back({text, style});
    // Other styles return Ok without using up an answer queued for a later question.
    if (style != MessageStyle::Question) {
        return MessageAnswer::Ok;
    }
    if (m_answers.empty()) {
        return MessageAnswer::No;
    }
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::vector<std::wstring> CRecordingMessages::Texts() const {
    std::vector<std::wstring> texts;
    for (const auto& m : m_shown) {
        texts.push_back(m.text);
    }
    return texts;
}
