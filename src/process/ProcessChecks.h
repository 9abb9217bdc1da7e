#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>
#include <string>

// The rules of the process sheet as plain functions over its values, so that they can be
// checked without a window.

// Control ids of the required page that the checks name.
inline constexpr int32_t IDC_PROCESS_NAME = 1047;
inline constexpr int32_t IDC_PROCESS_VERSION = 1001;
inline constexpr int32_t IDC_KEY_RAW_MATERIAL = 1024;
inline constexpr int32_t IDC_FINAL_PRODUCT = 1023;

// The first entry of the required page that is refused before the database is asked.
struct CEntryRefusal {
    int32_t controlID = 0; // 0 when every entry passes
    std::wstring message;  // empty when the name check has shown its own message
    bool cleaned = false;  // the name check removed characters from the entry
    explicit operator bool() const { return controlID != 0; }
};

// Name, then version (each: empty, then forbidden characters, which are removed from it in
// place with the name check's message), then key raw material, then final product (-1: none
// selected).
CEntryRefusal CheckRequiredEntries(const intake::CIntakeContext& ctx, std::wstring& name,
                                   std::wstring& version, int32_t keyRawMaterialID,
                                   int32_t finalProductID);

// Whether a [Process-To-Project] row with `rowName`/`rowVersion` of process `rowProcessID`
// keeps the process being entered (`processID`, -1 for a new one) from taking `name` and
// `version`: the same name and version, ignoring case, of another process.
bool TakesNameAndVersion(const std::wstring& name, const std::wstring& version, int32_t processID,
                         const std::wstring& rowName, const std::wstring& rowVersion,
                         int32_t rowProcessID);

// The text without white space at either end.
std::wstring TrimBlanks(const std::wstring& text);

// The name proposed for a new process: "Process" and the counter in decimals.
std::wstring ProposedProcessName(int32_t processCounter);
// Whether a saved name is the proposed one, ignoring case; the counter then moves on.
bool NameUsesCounter(const std::wstring& name, int32_t processCounter);

inline constexpr wchar_t kProposedProcessVersion[] = L"1.0";
