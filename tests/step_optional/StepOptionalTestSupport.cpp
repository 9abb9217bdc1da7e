/*
 * Helpers that prepare the step's database for a test and read it back as short text. The setters
 * write rows directly with SQL, past the code under test, and the readers turn each value into
 * text with ValueText, joining several rows with commas in a fixed order so that one string
 * comparison covers them all.
 */
#include "StepOptionalTestSupport.h"

#include <sstream>

// Numbers with a fraction go through a stream with its default precision of six significant
// digits, so 0.3 gives "0.3". A value of none of the three tested types, null among them, gives
// "null".
std::wstring ValueText(const intake::CDbValue& value) {
    if (std::holds_alternative<int64_t>(value)) {
        return std::to_wstring(std::get<int64_t>(value));
    }
    if (std::holds_alternative<double>(value)) {
        std::wostringstream text;
        text << std::get<double>(value);
        return text.str();
    }
    if (std::holds_alternative<std::wstring>(value)) {
        return std::get<std::wstring>(value);
    }
    return L"null";
}

// The project member is already built here, so its materials file exists and can be extended.
CStepFixture::CStepFixture() {
    intake::CDatabase materials;
    materials.OpenFile(project.Host().MaterialsDBFile, L"");
    materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) "
                      L"VALUES (16, 'CELL-CHO', 3), (17, 'CELL-SF9', 3)");
}

void CStepFixture::Sql(const std::wstring& sql) {
    StepDB().Execute(sql);
}

void CStepFixture::SetCells(int32_t cell1, int32_t cell2) {
    // An empty CDbValue is bound for -1, which stores null.
    auto value = [](int32_t cell) {
        return cell == -1 ? intake::CDbValue{} : intake::CDbValue{int64_t{cell}};
    };
    StepDB().Execute(L"UPDATE CellType SET CellID = :cell WHERE ID = 1", {{L"cell", value(cell1)}});
    StepDB().Execute(L"UPDATE CellType SET CellID = :cell WHERE ID = 2", {{L"cell", value(cell2)}});
}

std::wstring CStepFixture::StoredCells() {
    std::wstring text;
    for (const auto& row : project.Rows(StepDB(), L"SELECT CellID FROM CellType ORDER BY ID")) {
        text += (text.empty() ? L"" : L",") + ValueText(row[0]);
    }
    return text;
}

// The sub-group index and field type differ from those of AddNumberField, which is what tells a
// cell reference from a plain number when both hold the same value.
void CStepFixture::UseCell(int32_t cell, int32_t group) {
    StepDB().Execute(L"INSERT INTO TblFieldData (OperationID, GroupID, SubGroupIndex, "
                     L"FieldTypeID, LongValue) VALUES (1, :group, 0, 1, :cell)",
                     {{L"group", int64_t{group}}, {L"cell", int64_t{cell}}});
}

void CStepFixture::AddNumberField(int32_t value, int32_t group) {
    StepDB().Execute(L"INSERT INTO TblFieldData (OperationID, GroupID, SubGroupIndex, "
                     L"FieldTypeID, LongValue) VALUES (1, :group, 1, 2, :value)",
                     {{L"group", int64_t{group}}, {L"value", int64_t{value}}});
}

std::wstring CStepFixture::FieldValues() {
    std::wstring text;
    for (const auto& row :
         project.Rows(StepDB(), L"SELECT LongValue FROM TblFieldData ORDER BY FieldID")) {
        text += (text.empty() ? L"" : L",") + ValueText(row[0]);
    }
    return text;
}

// A column name cannot be bound as a parameter, so it is joined into the SQL. There is no WHERE,
// as the query counts on a single Step row.
std::wstring CStepFixture::StepColumn(const std::wstring& column) {
    return ValueText(project.Value(StepDB(), L"SELECT " + column + L" FROM Step"));
}
