/*
 * Passes the wait and its note to the current backend, or calls the wait directly when no backend
 * is set.
 */
#include "platform/ui/WaitNote.h"

#include "intake/ui/Backend.h"

namespace intake::ui {

void WaitShowingNote(const std::wstring& note, const std::function<void()>& wait) {
    if (IBackend* backend = GetBackend()) {
        backend->WaitShowingNote(note, wait);
    } else {
        wait();
    }
}

} // namespace intake::ui
