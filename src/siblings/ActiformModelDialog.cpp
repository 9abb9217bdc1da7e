#include "siblings/ActiformModelDialog.h"

#include "intake/ui/Button.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "intake/ui/MessageBox.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

using namespace intake::ui;

namespace {

CDialogTemplate ModelTemplate() {
    CDialogTemplate form{7001,
                         L"Activity Coefficient Model",
                         {
                             {CActiformModelDialog::IDC_USE_MODEL, ControlKind::CheckBox,
                              L"Use an activity-coefficient model"},
                             {CActiformModelDialog::IDC_MODEL, ControlKind::DropList, L"Model :"},
                         }};
    // Odd indexes are placed beside the control before them, which gives two coefficients a row: 1
    // and 2, then 3 and 4.
    for (int i = 0; i < CActiformCoefficients::kCount; ++i) {
        form.controls.push_back({CActiformModelDialog::IDC_COEFFICIENT_1 + i, ControlKind::Edit,
                                 L"Coefficient " + std::to_wstring(i + 1) + L" :", 32,
                                 L"Coefficients", i % 2 == 1 ? Beside : NoFlags});
    }
    return form;
}

// Up to ten significant digits without trailing zeros, so 0.5 shows as 0.5 and 1234567.891234 as
// 1234567.891.
std::wstring FormatCoefficient(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.10g", value);
    return text;
}

} // namespace

const std::vector<CActiformModelDialog::CModel>& CActiformModelDialog::Models() {
    static const std::vector<CModel> models{
        {1, L"Margules"}, {2, L"Van Laar"}, {3, L"Wilson"}, {4, L"NRTL"}, {5, L"UNIQUAC"},
    };
    return models;
}

std::wstring CActiformModelDialog::ModelName(uint32_t id) {
    for (const CModel& model : Models()) {
        if (model.id == id) {
            return model.name;
        }
    }
    return {};
}

CActiformModelDialog::CActiformModelDialog(const intake::CIntakeContext& ctx,
                                           const CActiformCoefficients& values)
    : CDialog(ModelTemplate()), m_values(values), m_ctx(ctx) {
    RunOn(ctx.NamedBackend(), ctx.NamedMessageHandler());
    OnClicked(IDC_USE_MODEL, [this] { EnableModelControls(); });
}

// Spaces around the number are ignored. An empty text clears isSet and leaves value alone; a
// rejected text touches neither output.
bool CActiformModelDialog::ParseCoefficient(const std::wstring& text, bool& isSet, double& value) {
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) {
        isSet = false;
        return true;
    }
    const wchar_t* start = text.c_str() + first;
    wchar_t* end = nullptr;
    const double read = std::wcstod(start, &end);
    while (end != nullptr && *end == L' ') {
        ++end;
    }
    // The whole text must be used up: "1.5 x" stops at x and is refused. The finite check refuses
    // "inf", "nan" and an overflow such as 1e999, which wcstod does read.
    if (end == start || end == nullptr || *end != L'\0' || !std::isfinite(read)) {
        return false;
    }
    isSet = true;
    value = read;
    return true;
}

bool CActiformModelDialog::OnInitDialog() {
    CComboBox* list = GetComboBox(IDC_MODEL);
    for (const CModel& model : Models()) {
        list->AddEntry(model.name, static_cast<int32_t>(model.id));
    }
    if (m_values.modelID != CActiformCoefficients::kNoID) {
        list->SelectValue(static_cast<int32_t>(m_values.modelID));
    }
    GetButton(IDC_USE_MODEL)->SetCheck(m_values.useModel ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < CActiformCoefficients::kCount; ++i) {
        GetEdit(IDC_COEFFICIENT_1 + i)
            ->SetWindowText(m_values.IsSet(i)
                                ? FormatCoefficient(m_values.values[static_cast<size_t>(i)])
                                : std::wstring{});
    }
    // Needs the check box state set above, since it is read back from the control.
    EnableModelControls();
    return CDialog::OnInitDialog();
}

void CActiformModelDialog::EnableModelControls() {
    const bool use = GetButton(IDC_USE_MODEL)->GetCheck() == BST_CHECKED;
    GetComboBox(IDC_MODEL)->EnableWindow(use);
    for (int i = 0; i < CActiformCoefficients::kCount; ++i) {
        GetEdit(IDC_COEFFICIENT_1 + i)->EnableWindow(use);
    }
}

void CActiformModelDialog::OnOK() {
    CActiformCoefficients values;
    values.useModel = GetButton(IDC_USE_MODEL)->GetCheck() == BST_CHECKED;
    const int32_t model = GetComboBox(IDC_MODEL)->GetSelectedValue();
    if (model != -1) {
        values.modelID = static_cast<uint32_t>(model);
    }
    if (values.useModel && model == -1) {
        ShowMessage(m_ctx, L"Please select a model.", MessageStyle::Error);
        GotoDlgCtrl(GetComboBox(IDC_MODEL));
        return;
    }
    for (int i = 0; i < CActiformCoefficients::kCount; ++i) {
        CEdit* box = GetEdit(IDC_COEFFICIENT_1 + i);
        bool isSet = false;
        double value = 0;
        if (!ParseCoefficient(box->GetWindowText(), isSet, value)) {
            ShowMessage(m_ctx, L"Please enter a number.", MessageStyle::Error);
            GotoDlgCtrl(box);
            return;
        }
        if (isSet) {
            values.Set(i, value);
        }
    }
    m_values = values;
    EndDialog(IDOK);
}
