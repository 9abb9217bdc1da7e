#pragma once

#include "materials/MaterialRecordset.h"

#include <cstdint>
#include <string>

// The property rows of materials: one row per material and property, holding a number with its
// unit, a text or an integer. Opened as a table so that it seeks on its key (MaterialID,
// MaterialPropertyID). One instance serves the whole component; it opens its own connection to
// the materials database.
class CMaterialPropertySet : public CMaterialRecordset {
public:
    static CMaterialPropertySet* GetShared();
    static void ReleaseShared();

    // Opens the table of `dataSource` on the materials database at `databasePath` (empty: the
    // host's) and, when both identifiers are given (not -1), positions on their row. While the
    // set is open on the same path it only seeks. True when open and, if asked, positioned;
    // after a seek that found nothing the set has no current row but a row can be appended. An
    // engine failure gives false and is kept in Failure(), not shown.
    bool OpenForProperty(int32_t materialID, int32_t propertyID, const std::wstring& databasePath,
                         const std::wstring& dataSource);

    // Deletes every row of [ActualMaterialProperty] of the material, whatever the data source,
    // on the set's connection (an OpenForProperty before). A failure gives false and is kept in
    // Failure(), not shown.
    bool DeleteAllForMaterial(int32_t materialID);

    // The property table of a data source, ignoring case; empty for an unknown one.
    static std::wstring TableForDataSource(const std::wstring& dataSource);

    int32_t GetMaterialID() const { return LongOf(m_MaterialID); }
    int32_t GetMaterialPropertyID() const { return LongOf(m_MaterialPropertyID); }
    double GetDoubleValue() const { return DoubleOf(m_DoubleValue); }
    std::wstring GetValueUOM() const { return TextOf(m_ValueUOM); }
    std::wstring GetTextValue() const { return TextOf(m_TextValue); }
    int32_t GetIntegerValue() const { return LongOf(m_IntegerValue); }

    void SetMaterialID(int32_t value) { Store(m_MaterialID, value); }
    void SetMaterialPropertyID(int32_t value) { Store(m_MaterialPropertyID, value); }
    void SetDoubleValue(double value) { Store(m_DoubleValue, value); }
    void SetValueUOM(const std::wstring& value) { Store(m_ValueUOM, value); }
    void SetTextValue(const std::wstring& value) { Store(m_TextValue, value); }
    void SetIntegerValue(int32_t value) { Store(m_IntegerValue, value); }

    // A fixed development path, never used: the set always runs on the connection it opens.
    std::wstring GetDefaultDBName() const;

protected:
    std::wstring GetDefaultSQL() override { return m_table; }
    void DoFieldExchange(intake::CFieldExchange& fx) override;

private:
    CMaterialPropertySet() { m_nDefaultType = dbOpenTable; }

    int32_t m_MaterialID = NullLong;
    int32_t m_MaterialPropertyID = NullLong;
    double m_DoubleValue = NullDouble;
    std::wstring m_ValueUOM;
    std::wstring m_TextValue;
    int32_t m_IntegerValue = NullLong;

    std::wstring m_table; // chosen at each real open
};
