#pragma once

#include "step/StepStorage.h"

#include <string>

// The server form of the step storage: each step's database is the schema "step_<id>" of the
// project's server database, at the address "<uri>?schema=step_<id>", opened as a schema view
// of the host's project connection (a host needs no connection per step). A new step's schema is
// made by the template's make_step_schema inside the save's transaction (the server's DDL is
// transactional), so that it commits or rolls back with the step's rows: nothing is ever left
// of a failed save, and nothing needs recovering.
class CStepSchemas final : public CStepStorage {
public:
    // `project` is the host's connection to the project's database, which the steps it opens
    // are views of; null where only addresses are asked for.
    CStepSchemas(std::wstring projectUri, intake::CDatabase* project)
        : m_uri(std::move(projectUri)), m_project(project) {}

    std::wstring StepAddress(int32_t stepID) const override;
    std::unique_ptr<intake::CDatabase> OpenStep(int32_t stepID) const override;
    void RecoverInterruptedSaves(const intake::CIntakeContext&) const override {}
    std::unique_ptr<INewStepDatabase> NewStep(const intake::CIntakeContext& ctx,
                                              const std::wstring& sourceAddress) const override;
    bool StageCopy(const intake::CIntakeContext& ctx, int32_t sourceStepID,
                   std::wstring& sourceAddress) const override;
    bool IsGone(const std::wstring&) const override { return false; }

private:
    std::wstring m_uri;
    intake::CDatabase* m_project;
};
