#include "forms/PlantCombo.h"

#include "forms/ShowFailure.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/MessageBox.h"
#include "records/PlantToProjectSet.h"

bool FillPlantCombo(const intake::CIntakeContext& ctx, intake::ui::CComboBox* list) {
    if (list == nullptr) {
        return false;
    }
    CPlantToProjectSet plants(ctx);
    if (!plants.OpenSet()) {
        ShowFailure(ctx, plants);
        intake::ui::ShowMessage(
            ctx,
            L"Can't open the Plant-To-Project table in the database to initialize combo boxes!");
        return false;
    }
    while (!plants.IsEOF()) {
        list->AddEntry(plants.m_PlantName, plants.m_PlantID);
        if (!plants.Guard([&] { plants.MoveNext(); })) {
            ShowFailure(ctx, plants);
            break;
        }
    }
    plants.CloseSet();
    return true;
}
