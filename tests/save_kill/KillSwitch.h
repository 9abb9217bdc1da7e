#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Counts the engines' statements (each request of a server connection too) and the program's
// file operations that write (creating opens, writes, syncs, truncations, renames, links,
// removals) from Arm on, and at the given one either kills this process (SIGKILL, as a power cut
// or a kill from the desktop would end it) or makes that one operation fail: a statement with
// the engine's I/O error (a server request as one the client could not send), a write with
// ENOSPC, any other file operation with EIO. The counting wraps the engines' client libraries'
// and the C library's functions in this test program, so the database layer is not touched.
enum class CFault { Kill, Fail };
void ArmKillAt(int64_t operation);
void ArmFaultAt(int64_t operation, CFault fault);
// Stops counting (what the test itself writes afterwards is no part of the save).
void Disarm();
// The statements and file operations counted since Arm.
int64_t CountedSinceArm();
// The files of the database connections opened since Arm, in order.
const std::vector<std::string>& OpenedSinceArm();
