#include "records/StepSet.h"

#include "intake/HostSession.h"
#include "intake/Statement.h"

bool CStepSet::OpenSet(int32_t stepID) {
    return OpenShared(SessionStepDB(Context(), stepID), NotOpenText::Opened);
}

std::wstring CStepSet::GetDefaultSQL() {
    return L"[Step]";
}

// The fx method chosen has to suit both the column and the member's type. A column added to the
// table needs a line here and a member in the class, or an editor of this set will not see it.
void CStepSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Double(L"[BatchSize]", m_BatchSize);
    // Flags are bound with Bool although their members are int32_t; the two gas phase flags below
    // follow the same pattern.
    fx.Bool(L"[CleaningFlag]", m_CleaningFlag);
    fx.Text(L"[Description]", m_Description);
    fx.Double(L"[II2ProductFactor]", m_II2ProductFactor);
    fx.Double(L"[II3Productfactor]", m_II3Productfactor);
    fx.Long(L"[InputIntermediate2ID]", m_InputIntermediate2ID);
    fx.Long(L"[InputIntermediate3ID]", m_InputIntermediate3ID);
    fx.Long(L"[KeyInputIntermediateID]", m_KeyInputIntermediateID);
    fx.Long(L"[KeyOutputIntermediateID]", m_KeyOutputIntermediateID);
    fx.Double(L"[OI2ProductFactor]", m_OI2ProductFactor);
    fx.Double(L"[OI3Productfactor]", m_OI3Productfactor);
    fx.Long(L"[OutputIntermediate2ID]", m_OutputIntermediate2ID);
    fx.Long(L"[OutputIntermediate3ID]", m_OutputIntermediate3ID);
    fx.Long(L"[PlantID]", m_PlantID);
    fx.Double(L"[PotentialBatchSize]", m_PotentialBatchSize);
    fx.Double(L"[ProductFactor]", m_ProductFactor);
    fx.Double(L"[ReadDataTime]", m_ReadDataTime);
    fx.Double(L"[ScaleFactor]", m_ScaleFactor);
    fx.Double(L"[SimulationTime]", m_SimulationTime);
    fx.Long(L"[StepID]", m_StepID);
    fx.Text(L"[StepName]", m_StepName);
    fx.Text(L"[StepVersionName]", m_StepVersionName);
    fx.Text(L"[VisioDocument]", m_VisioDocument);
    fx.Double(L"[AverageBatchTime]", m_AverageBatchTime);
    fx.Double(L"[AverageCycleTime]", m_AverageCycleTime);
    fx.Text(L"[BatchSizeBase]", m_BatchSizeBase);
    fx.Double(L"[CampaignTime]", m_CampaignTime);
    fx.Double(L"[ProductYield]", m_ProductYield);
    fx.Text(L"[ReactionText]", m_ReactionText);
    fx.Double(L"[BatchSizeMW]", m_BatchSizeMW);
    // The one date column, held in a COleDateTime rather than a number or text.
    fx.DateTime(L"[StartDateTime]", m_StartDateTime);
    fx.Long(L"[InputUOMSetID]", m_InputUOMSetID);
    fx.Text(L"[OperatingInstructionsTemplateName]", m_OperatingInstructionsTemplateName);
    fx.Text(L"[OperatingInstructionsTemplatePath]", m_OperatingInstructionsTemplatePath);
    fx.Long(L"[OutputUOMSetID]", m_OutputUOMSetID);
    fx.Double(L"[OriginalBatchSize]", m_OriginalBatchSize);
    fx.Double(L"[MinimumBatchSize]", m_MinimumBatchSize);
    fx.Bool(L"[ExcludeGasPhase]", m_ExcludeGasPhase);
    fx.Bool(L"[ExcludeGasPhaseFromKeyOutput]", m_ExcludeGasPhaseFromKeyOutput);
    fx.Long(L"[ActivityCoefficientModel]", m_ActivityCoefficientModel);
}

void InsertStepRow(intake::CDatabase& step, const CStepColumns& columns) {
    std::string names;
    std::string values;
    for (const auto& [column, value] : columns) {
        names += (names.empty() ? "\"" : ", \"") + column + "\"";
        values += values.empty() ? "?" : ", ?";
    }
    intake::CStatement insert(step.Handle(), "INSERT INTO " + step.SchemaPrefix() + "\"Step\" (" +
                                                 names + ") VALUES (" + values + ")");
    for (size_t c = 0; c < columns.size(); ++c) {
        insert.Bind(static_cast<int>(c + 1), columns[c].second);
    }
    insert.Step();
}

namespace {

// A text member's value as the set gives it.
std::wstring AsText(const intake::CDbValue& value) {
    if (const auto* text = std::get_if<std::wstring>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return std::to_wstring(*number);
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return std::to_wstring(*number);
    }
    return {};
}

} // namespace

std::optional<CStepNames> ReadStepNames(intake::CDatabase& step) {
    intake::CStatement read(step.Handle(), "SELECT \"StepName\", \"StepVersionName\" FROM " +
                                               step.SchemaPrefix() +
                                               "\"Step\" ORDER BY _rowid_ LIMIT 1");
    if (!read.Step()) {
        return std::nullopt;
    }
    return CStepNames{AsText(read.Column(0)), AsText(read.Column(1))};
}
