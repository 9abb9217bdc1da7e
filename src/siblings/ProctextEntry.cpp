#include "siblings/ProctextEntry.h"

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/MessageBox.h"
#include "siblings/ProctextTemplateList.h"

#include <vector>

namespace {

std::vector<CProctextTemplate> ProjectTemplates(const intake::CIntakeContext& ctx) {
    return ReadProctextTemplates(ProctextTemplateListPath(SessionProjectDirectory(ctx)));
}

// The name the step records, empty for none.
std::wstring RecordedName(intake::CDatabase& database) {
    intake::CStatement read(database.Handle(),
                            "SELECT \"OperatingInstructionsTemplateName\" FROM " +
                                database.SchemaPrefix() + "\"Step\" LIMIT 1");
    if (!read.Step()) {
        return {};
    }
    const intake::CDbValue name = read.Column(0);
    return std::holds_alternative<std::wstring>(name) ? std::get<std::wstring>(name)
                                                      : std::wstring{};
}

} // namespace

int ProctextEntry::populateOperatingInstructionsTemplateCombo(intake::CDatabase* database,
                                                              intake::ui::CComboBox* list) {
    if (list == nullptr) {
        return 0;
    }
    const std::vector<CProctextTemplate> templates = ProjectTemplates(m_ctx);
    for (size_t i = 0; i < templates.size(); ++i) {
        list->AddEntry(templates[i].name, static_cast<int32_t>(i + 1));
    }
    if (database == nullptr || !database->IsOpen()) {
        return 1;
    }
    std::wstring recorded;
    try {
        recorded = RecordedName(*database);
    } catch (const intake::CDbError& error) {
        intake::ui::ShowMessage(m_ctx, error.Text());
        return 1;
    }
    if (recorded.empty()) {
        return 1;
    }
    int index = list->FindStringExact(-1, recorded);
    if (index == intake::ui::CB_ERR) {
        index = list->AddEntry(recorded, kRecordedTemplate);
    }
    list->SetCurSel(index);
    return 1;
}

int ProctextEntry::setOperatingInstructionsTemplate(intake::CDatabase* database,
                                                    int32_t templateValue) {
    if (database == nullptr || !database->IsOpen()) {
        return 0;
    }
    if (templateValue == kRecordedTemplate) {
        return 1;
    }
    intake::CDbValue name;
    intake::CDbValue path;
    if (templateValue != -1) {
        const std::vector<CProctextTemplate> templates = ProjectTemplates(m_ctx);
        if (templateValue < 1 || static_cast<size_t>(templateValue) > templates.size()) {
            return 0;
        }
        const CProctextTemplate& chosen = templates[static_cast<size_t>(templateValue - 1)];
        name = chosen.name;
        path = chosen.path;
    }
    try {
        // Inside a save the step's database is a schema of the save's connection.
        database->Execute(L"UPDATE " + intake::FromUtf8(database->SchemaPrefix()) +
                              L"\"Step\" SET \"OperatingInstructionsTemplateName\" = :name, "
                              L"\"OperatingInstructionsTemplatePath\" = :path",
                          {{L"name", name}, {L"path", path}});
    } catch (const intake::CDbError& error) {
        intake::ui::ShowMessage(m_ctx, error.Text());
        return 0;
    }
    return 1;
}
