#pragma once

#include "step/StepSheetContract.h"

#include <cstdint>

// A minimal Optional page for the step sheet while the full page is built elsewhere: it keeps
// its values and follows "Cleaning Step".

class CStepOptionalPlaceholder : public CStepOptionalBase {
public:
    explicit CStepOptionalPlaceholder(CStepSheetFlags& flags);

    bool SetStep(int32_t stepID) override;
    bool PageShown() const override { return m_shown; }
    void Finish(int32_t) override {}
    void OnSetActive() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(intake::ui::CDataExchange& dx) override;

private:
    int32_t m_stepID = -1;
    bool m_shown = false;
};
