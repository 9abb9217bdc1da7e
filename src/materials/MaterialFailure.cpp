#include "materials/MaterialFailure.h"

#include "intake/ui/MessageBox.h"

void ShowMaterialFailure(const CMaterialFailure& failure) {
    if (failure) {
        intake::ui::ShowMessage(failure.text);
    }
}
