#pragma once

#include "intake/Database.h"
#include "support/SampleProjectFixture.h"

#include <cstdint>
#include <string>

// The sample project's step START (StepID 1) with the materials it knows. Its cells: 12
// CELL-ECOLI, 13 CELL-YEAST, and 16 CELL-CHO and 17 CELL-SF9, added here.
class CStepFixture {
public:
    static constexpr int32_t kStep = 1;
    static constexpr int32_t kEcoli = 12;
    static constexpr int32_t kYeast = 13;
    static constexpr int32_t kCho = 16;
    static constexpr int32_t kSf9 = 17;

    CStepFixture();

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    intake::CDatabase& StepDB() { return *project.StepDB(kStep); }

    // [CellType] rows 1 and 2; -1 for null.
    void SetCells(int32_t cell1, int32_t cell2);
    std::wstring StoredCells(); // "12,null"
    // A cell field of an operation's data group that refers to the cell.
    void UseCell(int32_t cell, int32_t group);
    // A plain number field in a group (not a cell reference, whatever its value).
    void AddNumberField(int32_t value, int32_t group);
    // The LongValues of every field in field order: "12,16,13".
    std::wstring FieldValues();
    void Sql(const std::wstring& sql);
    // One value of the step's [Step] row, as text ("null" for null).
    std::wstring StepColumn(const std::wstring& column);
};

std::wstring ValueText(const intake::CDbValue& value);
