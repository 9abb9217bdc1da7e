#include "forms/ShowFailure.h"

#include "intake/ui/MessageBox.h"

void ShowFailure(const intake::CIntakeContext& ctx,
                 const std::optional<CRecordsetFailure>& failure) {
    if (failure) {
        intake::ui::ShowMessage(ctx, failure->text);
    }
}

void ShowFailure(const intake::CIntakeContext& ctx, const CIntakeRecordset& set) {
    ShowFailure(ctx, set.Failure());
}

void ShowNotOpen(const intake::CIntakeContext& ctx, NotOpenText variant) {
    if (const wchar_t* text = NotOpenMessage(variant)) {
        intake::ui::ShowMessage(ctx, text);
    }
}

void ShowDatabaseError(const intake::CIntakeContext& ctx, const intake::CDbError& error) {
    intake::ui::ShowMessage(ctx, error.Text());
}

bool ShowingErrors(const intake::CIntakeContext& ctx, const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(ctx, error);
        return false;
    }
}
