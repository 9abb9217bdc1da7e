#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Kills this process (SIGKILL, as a power cut or a kill from the desktop would end it) when the
// given number of engine statements or file renames has been reached, counted from Arm. The
// counting wraps sqlite3_step and rename in this test program, so the database layer is not
// touched.
void ArmKillAt(int64_t operation);
// The statements and renames counted since Arm.
int64_t CountedSinceArm();
// The files of the database connections opened since Arm, in order.
const std::vector<std::string>& OpenedSinceArm();
