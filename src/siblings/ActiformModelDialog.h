#pragma once

#include "intake/IntakeContext.h"
#include "platform/ui/Dialog.h"
#include "siblings/ActiformCoefficients.h"

#include <string>
#include <vector>

// The library's dialog: whether the step uses an activity-coefficient model, which model, and
// its coefficients. It edits a copy of the values it is given; after OK, Values() holds the
// confirmed ones.
class CActiformModelDialog : public intake::ui::CDialog {
public:
    enum : int32_t {
        IDC_USE_MODEL = 1001,
        IDC_MODEL = 1002,
        IDC_COEFFICIENT_1 = 1011, // to IDC_COEFFICIENT_1 + 19
    };

    struct CModel {
        uint32_t id;
        std::wstring name;
    };
    // The models offered.
    static const std::vector<CModel>& Models();
    // The name of a model, empty for an unknown one.
    static std::wstring ModelName(uint32_t id);

    CActiformModelDialog(const intake::CIntakeContext& ctx, const CActiformCoefficients& values);

    const CActiformCoefficients& Values() const { return m_values; }

    // The coefficient text as a number; false when it is not one. An empty text is no value.
    static bool ParseCoefficient(const std::wstring& text, bool& isSet, double& value);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void EnableModelControls();

    CActiformCoefficients m_values;
    const intake::CIntakeContext& m_ctx;
};
