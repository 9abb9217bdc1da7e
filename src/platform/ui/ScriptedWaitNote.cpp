#include "intake/ScriptedUi.h"

namespace intake::ui {

// Nothing to keep painted: the note is recorded for the test and the wait runs here.
void CScriptedUi::WaitShowingNote(const std::wstring& note, const std::function<void()>& wait) {
    m_notes.push_back(note);
    wait();
}

} // namespace intake::ui
