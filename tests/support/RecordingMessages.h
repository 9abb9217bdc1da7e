#pragma once

#include "intake/ui/MessageBox.h"

#include <deque>
#include <string>
#include <vector>

// Records every message box and answers questions from a queue (No when the queue is empty).
// Installed for its lifetime.
class CRecordingMessages : public intake::ui::IMessageHandler {
public:
    struct Shown {
        std::wstring text;
        intake::ui::MessageStyle style;
    };

    CRecordingMessages();
    ~CRecordingMessages() override;

    intake::ui::MessageAnswer OnMessage(const std::wstring& text,
                                        intake::ui::MessageStyle style) override;

    void QueueAnswer(intake::ui::MessageAnswer answer) { m_answers.push_back(answer); }
    const std::vector<Shown>& Messages() const { return m_shown; }
    std::vector<std::wstring> Texts() const;
    void Clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::deque<intake::ui::MessageAnswer> m_answers;
    intake::ui::IMessageHandler* m_previous;
};
