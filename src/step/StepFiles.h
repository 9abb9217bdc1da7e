#pragma once

#include "step/StepStorage.h"

#include <string>

// The file form of the step storage: each step's database is the file "STEP_<id>.WC" of the
// project folder, opened with the database password. A new step's file is a copy of its source
// made under the project's write lock before the save's transaction and attached to it (the
// engine attaches outside a transaction only); it is a step once the step's row commits.
class CStepFiles final : public CStepStorage {
public:
    // `folder` is joined to the file names as the session's project directory is.
    explicit CStepFiles(std::wstring folder) : m_folder(std::move(folder)) {}

    std::wstring StepAddress(int32_t stepID) const override;
    std::unique_ptr<intake::CDatabase> OpenStep(int32_t stepID) const override;
    void RecoverInterruptedSaves(const intake::CIntakeContext& ctx) const override;
    std::unique_ptr<INewStepDatabase> NewStep(const intake::CIntakeContext& ctx,
                                              const std::wstring& sourceAddress) const override;
    bool StageCopy(const intake::CIntakeContext& ctx, int32_t sourceStepID,
                   std::wstring& sourceAddress) const override;
    bool IsGone(const std::wstring& address) const override;

private:
    std::wstring m_folder;
};
