#pragma once

#include "intake/Database.h"

#include <cstdint>
#include <string>
#include <vector>

// Plain SQL reads for checking what was written, on either engine.
std::vector<std::vector<intake::CDbValue>> Rows(intake::CDatabase& db, const std::string& sql);
// A value as text that tells its type apart: 1, 1.5, 'text', NULL.
std::string Show(const intake::CDbValue& value);
// An integer value, or -1 for any other.
int64_t Int(const intake::CDbValue& value);
