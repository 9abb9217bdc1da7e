#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a host's save did, as its host saw it: the save, the row it aimed at, the value it
// saved, when it ran, and what the user was told.
enum class CSaveKind {
    NewStep,
    RenameStep,
    NewUnitProcedure,
    EditUnitProcedure,
    NewProcess,
    RenameProcess,
    NewMaterial,
    EditMaterial,
};
const char* SaveKindName(CSaveKind kind);

struct CSaveRecord {
    int host = 0;
    int index = 0;
    CSaveKind kind = CSaveKind::NewStep;
    int32_t owner = -1;  // the process of a step, the step of a unit procedure, else -1
    int32_t row = -1;    // the edited row; a new one's identifier once saved
    std::wstring value;  // the name saved; an edited material's cost
    int64_t started = 0; // the machine's monotonic clock, in nanoseconds: comparable across
    int64_t ended = 0;   // the host processes
    bool saved = false;
    std::vector<std::wstring> shown;    // the messages the user was shown
    std::vector<std::wstring> problems; // the scripted runs' problems
};

// The records of a host, one line each, written by the host's process and read by the test.
void WriteSaveLog(const std::string& path, const std::vector<CSaveRecord>& records);
std::vector<CSaveRecord> ReadSaveLog(const std::string& path);

// A description of the record for a failure message.
std::string Describe(const CSaveRecord& record);
