#pragma once

#include <functional>
#include <string>

// Waiting for something outside the form layer (an external program) without freezing the
// windows: the current backend shows `note` in a small modal window and keeps painting while
// `wait` runs on a helper thread; the call returns once `wait` has. `wait` must not touch the
// forms. Without a backend `wait` simply runs here.

namespace intake::ui {

class IBackend;

void WaitShowingNote(const std::wstring& note, const std::function<void()>& wait);
// The same on `backend` (null: the process-wide one).
void WaitShowingNote(IBackend* backend, const std::wstring& note,
                     const std::function<void()>& wait);

} // namespace intake::ui
