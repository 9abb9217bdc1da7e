#include "forms/ValueQuery.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/ui/MessageBox.h"
#include "materials/MaterialCommonSet.h"
#include "process/ProcessDialog.h"

#include <map>
#include <optional>

using intake::ui::ShowMessage;

namespace {

// A column as a number, as the record sets read one; none for null or a text that is no number.
std::optional<double> NumberOf(const intake::CStatement& row, int column) {
    const intake::CDbValue value = row.Column(column);
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        return static_cast<double>(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return *real;
    }
    if (const auto* text = std::get_if<std::wstring>(&value)) {
        wchar_t* end = nullptr;
        const double number = std::wcstod(text->c_str(), &end);
        // The whole text must be a number: "12.5" is taken, while "12 kg" stops at the blank and
        // counts as none.
        if (!text->empty() && end != nullptr && *end == L'\0') {
            return number;
        }
    }
    return std::nullopt;
}

// An identifier column: `null` when the column holds none (or a number beyond 64 bits).
int32_t IdOf(const intake::CStatement& row, int column, int32_t null) {
    const std::optional<double> number = NumberOf(row, column);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The upper bound is exclusive because 2^63 itself does not fit into int64_t, and converting
    // it would be undefined.
    if (!number || !(*number >= -0x1p63 && *number < 0x1p63)) {
        return null;
    }
    return static_cast<int32_t>(static_cast<int64_t>(*number));
}

} // namespace

bool CProcessDialog::LoadProcess(int32_t processID) {
    m_Required.m_ProcessID = processID;
    bool found = false;
    const bool read = QueryRows(
        m_ctx, SessionProjectDB(m_ctx),
        LR"(SELECT "ProcessName", "ProcessVersionName", "KeyRawMaterialID", )"
        LR"("FinalProductMaterialID", "OutputUOMSetID", "StartDateTime" FROM "Process" )"
        LR"(WHERE "ProcessID" = :id ORDER BY _rowid_ LIMIT 1)",
        {{L"id", intake::CDbValue{int64_t{processID}}}},
        [&](const intake::CStatement& row) {
            found = true;
            CProcessRow loaded;
            loaded.Name = ColumnText(row, 0);
            loaded.Version = ColumnText(row, 1);
            loaded.KeyRawMaterialID = IdOf(row, 2, -1);
            loaded.FinalProductID = IdOf(row, 3, -1);
            loaded.OutputUOMSetID = IdOf(row, 4, -1);
            m_Required.m_ProcessName = loaded.Name;
            m_Required.m_ProcessVersion = loaded.Version;
            // A null identifier reaches the pages as 0, as a record set's member holds it.
            m_Required.m_KeyRawMaterialID = IdOf(row, 2, 0);
            m_Required.m_FinalProductID = IdOf(row, 3, 0);
            if (loaded.OutputUOMSetID != -1) {
                m_Optional.m_OutputUOMSetID = loaded.OutputUOMSetID;
            }
            if (row.Column(5).index() != 0) {
                const std::optional<double> days = NumberOf(row, 5);
                intake::COleDateTime start =
                    days ? intake::COleDateTime(*days) : intake::COleDateTime();
                if (!days) {
                    start.SetStatus(intake::COleDateTime::invalid);
                }
                m_Optional.m_StartDateTime = start;
                loaded.StartDateTime = start.m_dt;
            }
            m_loaded = loaded;
        },
        NotOpenText::Opend);
    if (!read) {
        ShowMessage(m_ctx, L"Can't open Process table for intialization!");
        return false;
    }
    if (!found) {
        return true;
    }

    std::map<int32_t, std::wstring> names;
    if (!ReadMaterialNames(m_ctx, {m_Required.m_KeyRawMaterialID, m_Required.m_FinalProductID},
                           names)) {
        ShowMessage(m_ctx, L"Can't open the Pure Component table for initialization!");
        return false;
    }
    if (const auto name = names.find(m_Required.m_KeyRawMaterialID); name != names.end()) {
        m_Required.m_KeyRawMaterialName = name->second;
    }
    if (const auto name = names.find(m_Required.m_FinalProductID); name != names.end()) {
        m_Required.m_FinalProductName = name->second;
    }
    return true;
}
