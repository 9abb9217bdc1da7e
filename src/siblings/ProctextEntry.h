#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>

namespace intake {
class CDatabase;
}
namespace intake::ui {
class CComboBox;
}

// The operating-instructions templates of a step. The project's templates are listed in
// OperatingInstructionTemplates.txt of the project directory (see ProctextTemplateList.h); a
// step records its choice in the [Step] columns OperatingInstructionsTemplateName and
// OperatingInstructionsTemplatePath of its database. Made for each use; keeps nothing.
//
// Item values of the list: the template's position in the project's list, from 1. A template
// the step records that is no longer in the project's list is still offered, with the item
// value kRecordedTemplate, so that keeping it never needs the list file.
class ProctextEntry {
public:
    explicit ProctextEntry(const intake::CIntakeContext& ctx) : m_ctx(ctx) {}
    static constexpr int32_t kRecordedTemplate = 0;

    // Fills the list with the project's templates and selects the one the step in `database`
    // records (none selected for a step without one, or without a database). 1 when the list
    // was filled, 0 without a list.
    int populateOperatingInstructionsTemplateCombo(intake::CDatabase* database,
                                                   intake::ui::CComboBox* list);

    // Records the template with the item value for the step in `database`: its name and path,
    // both null for -1 (none chosen), unchanged for kRecordedTemplate. 1 when recorded, 0 for no
    // database, an unknown value or a database error (which is shown).
    int setOperatingInstructionsTemplate(intake::CDatabase* database, int32_t templateValue);

private:
    const intake::CIntakeContext& m_ctx;
};
