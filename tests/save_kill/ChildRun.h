#pragma once

#include "KillSwitch.h"
#include "intake/ScriptedUi.h"

#include <cstdint>
#include <functional>

// What a save runs just before the user presses OK: the kill switch is armed from there on.
using CArm = std::function<void(intake::ui::CScriptedUi&)>;

// Runs `save` in a child process, handing it the arm that makes operation `at` (0: none) meet
// `fault`; answers the operations the child counted from the arm on when it was not killed, -1
// when it was.
int64_t RunInChild(const std::function<void(const CArm& arm)>& save, int64_t at, CFault fault);
