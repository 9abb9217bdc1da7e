#pragma once

#include "materials/MaterialRecordset.h"

#include <cstdint>
#include <string>

// The common data of materials (name, type, identifiers, codes, availability, cost), over the
// stored query that the material data source selects. One instance serves the whole component;
// it opens its own connection to the materials database. A filter or sort order a caller sets
// stays on the instance until it is released.
class CMaterialCommonSet : public CMaterialRecordset {
public:
    // The shared instance, made on first use, bound to no database.
    static CMaterialCommonSet* GetShared();
    // Closes the set and its connection and destroys the shared instance.
    static void ReleaseShared();

    // Opens the rows of `materialID` (-1: every material) on the materials database at
    // `databasePath` (empty: the host's), over the query of `dataSource`. While the set is open
    // on the same path it is only re-queried for the new identifier, and the data source takes
    // effect at the next real open. A failure gives false and is kept in Failure(), not shown.
    bool OpenForMaterial(int32_t materialID, const std::wstring& databasePath,
                         const std::wstring& dataSource);

    // The stored query an open for every material on `path` (empty: the host's) runs: the one
    // the set is open with when it is open on that path, else the one of no data source.
    std::wstring ListingQuery(const std::wstring& path) const;

    // The stored query of a data source, ignoring case; empty for an unknown one.
    static std::wstring QueryForDataSource(const std::wstring& dataSource);

    // Get returns the current row's value or the null marker; Set stores the value, or Null
    // for the marker.
    std::wstring GetAlias() const { return TextOf(m_Alias); }
    double GetAvailablePressure() const { return DoubleOf(m_AvailablePressure); }
    std::wstring GetAvailablePressureUOM() const { return TextOf(m_AvailablePressureUOM); }
    double GetAvailableTemperature() const { return DoubleOf(m_AvailableTemperature); }
    std::wstring GetAvailableTemperatureUOM() const { return TextOf(m_AvailableTemperatureUOM); }
    std::wstring GetCASCode() const { return TextOf(m_CASCode); }
    std::wstring GetClass() const { return TextOf(m_Class); }
    std::wstring GetComments() const { return TextOf(m_Comments); }
    std::wstring GetCompanyCode() const { return TextOf(m_CompanyCode); }
    double GetCost() const { return DoubleOf(m_Cost); }
    std::wstring GetCostUOM() const { return TextOf(m_CostUOM); }
    std::wstring GetDataSource() const { return TextOf(m_DataSource); }
    std::wstring GetDescription() const { return TextOf(m_Description); }
    int32_t GetMaterialID() const { return LongOf(m_MaterialID); }
    std::wstring GetMaterialName() const { return TextOf(m_MaterialName); }
    int32_t GetMaterialTypeID() const { return LongOf(m_MaterialTypeID); }
    std::wstring GetMSDSCode() const { return TextOf(m_MSDSCode); }
    std::wstring GetPurchasingCode() const { return TextOf(m_PurchasingCode); }
    std::wstring GetSafetyNote() const { return TextOf(m_SafetyNote); }
    std::wstring GetSAPCode() const { return TextOf(m_SAPCode); }
    std::wstring GetWhoEntered() const { return TextOf(m_WhoEntered); }
    std::wstring GetRuntimeParamLookup() const { return TextOf(m_RuntimeParamLookup); }

    void SetAlias(const std::wstring& value) { Store(m_Alias, value); }
    void SetAvailablePressure(double value) { Store(m_AvailablePressure, value); }
    void SetAvailablePressureUOM(const std::wstring& value) {
        Store(m_AvailablePressureUOM, value);
    }
    void SetAvailableTemperature(double value) { Store(m_AvailableTemperature, value); }
    void SetAvailableTemperatureUOM(const std::wstring& value) {
        Store(m_AvailableTemperatureUOM, value);
    }
    void SetCASCode(const std::wstring& value) { Store(m_CASCode, value); }
    void SetClass(const std::wstring& value) { Store(m_Class, value); }
    void SetComments(const std::wstring& value) { Store(m_Comments, value); }
    void SetCompanyCode(const std::wstring& value) { Store(m_CompanyCode, value); }
    void SetCost(double value) { Store(m_Cost, value); }
    void SetCostUOM(const std::wstring& value) { Store(m_CostUOM, value); }
    void SetDataSource(const std::wstring& value) { Store(m_DataSource, value); }
    void SetDescription(const std::wstring& value) { Store(m_Description, value); }
    void SetMaterialID(int32_t value) { Store(m_MaterialID, value); }
    void SetMaterialName(const std::wstring& value) { Store(m_MaterialName, value); }
    void SetMaterialTypeID(int32_t value) { Store(m_MaterialTypeID, value); }
    void SetMSDSCode(const std::wstring& value) { Store(m_MSDSCode, value); }
    void SetPurchasingCode(const std::wstring& value) { Store(m_PurchasingCode, value); }
    void SetSafetyNote(const std::wstring& value) { Store(m_SafetyNote, value); }
    void SetSAPCode(const std::wstring& value) { Store(m_SAPCode, value); }
    void SetWhoEntered(const std::wstring& value) { Store(m_WhoEntered, value); }
    void SetRuntimeParamLookup(const std::wstring& value) { Store(m_RuntimeParamLookup, value); }

    // A fixed development path, never used: the set always runs on the connection it opens.
    std::wstring GetDefaultDBName() const;

protected:
    std::wstring GetDefaultSQL() override { return m_query; }
    void DoFieldExchange(intake::CFieldExchange& fx) override;

private:
    CMaterialCommonSet() = default;

    std::wstring m_Alias;
    double m_AvailablePressure = NullDouble;
    std::wstring m_AvailablePressureUOM;
    double m_AvailableTemperature = NullDouble;
    std::wstring m_AvailableTemperatureUOM;
    std::wstring m_CASCode;
    std::wstring m_Class;
    std::wstring m_Comments;
    std::wstring m_CompanyCode;
    double m_Cost = NullDouble;
    std::wstring m_CostUOM;
    std::wstring m_DataSource;
    std::wstring m_Description;
    int32_t m_MaterialID = NullLong;
    std::wstring m_MaterialName;
    int32_t m_MaterialTypeID = NullLong;
    std::wstring m_MSDSCode;
    std::wstring m_PurchasingCode;
    std::wstring m_SafetyNote;
    std::wstring m_SAPCode;
    std::wstring m_WhoEntered;
    std::wstring m_RuntimeParamLookup;
    int32_t m_pMaterialID = 0;

    std::wstring m_query; // chosen at each real open, kept by a re-query
};
