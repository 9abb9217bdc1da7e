#include "platform/ui/WaitNote.h"

#include "intake/ui/Backend.h"

namespace intake::ui {

void WaitShowingNote(const std::wstring& note, const std::function<void()>& wait) {
    WaitShowingNote(nullptr, note, wait);
}

void WaitShowingNote(IBackend* backend, const std::wstring& note,
                     const std::function<void()>& wait) {
    if (backend == nullptr) {
        backend = GetBackend();
    }
    if (backend != nullptr) {
        backend->WaitShowingNote(note, wait);
    } else {
        wait();
    }
}

} // namespace intake::ui
