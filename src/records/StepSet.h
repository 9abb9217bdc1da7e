#pragma once

#include "records/IntakeRecordset.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// [Step] of a step's own database: one row, the step's own record. Every column is bound, also
// those the component neither reads nor writes, so an edited row keeps them unchanged. The
// spellings II3Productfactor and OI3Productfactor are the column names.
class CStepSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's database of the step.
    bool OpenSet(int32_t stepID);

    double m_BatchSize = 0;
    int32_t m_CleaningFlag = 0; // boolean
    std::wstring m_Description;
    double m_II2ProductFactor = 0;
    double m_II3Productfactor = 0;
    int32_t m_InputIntermediate2ID = 0;
    int32_t m_InputIntermediate3ID = 0;
    int32_t m_KeyInputIntermediateID = 0;
    int32_t m_KeyOutputIntermediateID = 0;
    double m_OI2ProductFactor = 0;
    double m_OI3Productfactor = 0;
    int32_t m_OutputIntermediate2ID = 0;
    int32_t m_OutputIntermediate3ID = 0;
    int32_t m_PlantID = 0;
    double m_PotentialBatchSize = 0;
    double m_ProductFactor = 0;
    double m_ReadDataTime = 0;
    double m_ScaleFactor = 0;
    double m_SimulationTime = 0;
    int32_t m_StepID = 0;
    std::wstring m_StepName;
    std::wstring m_StepVersionName;
    std::wstring m_VisioDocument;
    double m_AverageBatchTime = 0;
    double m_AverageCycleTime = 0;
    std::wstring m_BatchSizeBase; // "PureComp" or "TotalStream"
    double m_CampaignTime = 0;
    double m_ProductYield = 0;
    std::wstring m_ReactionText;
    double m_BatchSizeMW = 0;
    intake::COleDateTime m_StartDateTime;
    int32_t m_InputUOMSetID = 0;
    std::wstring m_OperatingInstructionsTemplateName;
    std::wstring m_OperatingInstructionsTemplatePath;
    int32_t m_OutputUOMSetID = 0;
    double m_OriginalBatchSize = 0;
    double m_MinimumBatchSize = 0;
    int32_t m_ExcludeGasPhase = 0;              // boolean
    int32_t m_ExcludeGasPhaseFromKeyOutput = 0; // boolean
    int32_t m_ActivityCoefficientModel = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};

// Columns of [Step] by name, each with its value (null: monostate).
using CStepColumns = std::vector<std::pair<std::string, intake::CDbValue>>;

// Adds the step's row to [Step] of `step` by one statement with the columns given; the others
// stay null. Where a save knows every column it sets, this spares opening a set over the wide
// table (its listing, its columns read from the engine, its insert made). Raises CDbError.
void InsertStepRow(intake::CDatabase& step, const CStepColumns& columns);

// The names of the step's own row, as the set reads them from its first row (null as empty), by
// one statement over the two columns; none when [Step] is empty. Raises CDbError.
struct CStepNames {
    std::wstring Name;
    std::wstring Version;
};
std::optional<CStepNames> ReadStepNames(intake::CDatabase& step);
