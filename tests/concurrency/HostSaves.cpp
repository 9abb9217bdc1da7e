#include "HostSaves.h"

#include "intake/MaterialSet.h"
#include "intake/Statement.h"
#include "intake/Text.h"

#include <ctime>

namespace {

constexpr wchar_t kVersion[] = L"1.0";
constexpr wchar_t kEquipment[] = L"R-102";

int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

} // namespace

std::wstring OwnName(int host, const wchar_t* what, int index) {
    return L"H" + std::to_wstring(host) + L" " + what + L" " + std::to_wstring(index);
}

CHostSaves::CHostSaves(CHostSession& session, const CSharedRows& shared, int host)
    : m_session(session), m_shared(shared), m_host(host) {}

CSaveRecord CHostSaves::Save(int index) {
    CSaveRecord record;
    record.host = m_host;
    record.index = index;
    // The hosts go through the same cycle shifted, so that at any moment they make different
    // kinds of save, and each kind meets the others'.
    const int round = index / 10;
    switch ((index + m_host) % 10) {
    case 0: {
        // Every insert position, into the process every host adds to or the renamed one.
        constexpr int32_t kPositions[] = {InsertLast, InsertFirst, InsertBeforeReference,
                                          InsertAfterReference};
        const int32_t position = kPositions[round % 4];
        const int32_t reference = round % 8 < 4 ? m_shared.stepA : m_shared.stepB;
        const bool renamed = round % 3 == 2;
        record.value = OwnName(m_host, L"step", index);
        return NewStep(record, renamed ? m_shared.renamedProcess : m_shared.process, position,
                       renamed ? -1 : reference);
    }
    case 1:
        record.value = L"Shared " + std::wstring(round % 2 ? L"B " : L"A ") +
                       OwnName(m_host, L"rename", index);
        return RenameStep(record, m_shared.process, round % 2 ? m_shared.stepB : m_shared.stepA);
    case 2:
        // The same name from every host into the same step.
        record.value = L"Common " + std::to_wstring(round);
        return NewUnitProcedure(record, m_shared.stepA);
    case 3:
        record.value = L"Shared " + OwnName(m_host, L"procedure", index);
        return EditUnitProcedure(record, m_shared.stepA, m_shared.procedure);
    case 4: {
        record.value = OwnName(m_host, L"procedure", index);
        const int32_t step = m_ownSteps.empty() ? m_shared.stepB : m_ownSteps.back().second;
        return NewUnitProcedure(record, step);
    }
    case 5:
        if (!m_ownProcedures.empty()) {
            const auto [step, procedure] = m_ownProcedures.back();
            record.value = OwnName(m_host, L"procedure", index);
            return EditUnitProcedure(record, step, procedure);
        }
        record.value = OwnName(m_host, L"process", index);
        return NewProcess(record);
    case 6:
        record.value = OwnName(m_host, L"process", index);
        return NewProcess(record);
    case 7:
        if (round % 2 == 0 || m_ownProcesses.empty()) {
            record.value = L"Shared " + OwnName(m_host, L"process", index);
            return RenameProcess(record, m_shared.renamedProcess);
        }
        record.value = OwnName(m_host, L"process", index);
        return RenameProcess(record, m_ownProcesses.back());
    case 8:
        record.value = OwnName(m_host, L"material", index);
        return NewMaterial(record);
    default:
        if (round % 2 == 0 && !m_ownSteps.empty()) {
            const auto [process, step] = m_ownSteps.back();
            record.value = OwnName(m_host, L"step", index);
            return RenameStep(record, process, step);
        }
        record.value = std::to_wstring(m_host * 1000 + index);
        return EditMaterial(record);
    }
}

template <class Call> CSaveRecord CHostSaves::Run(CSaveRecord record, Call call) {
    intake::ui::CScriptedUi& user = m_session.User();
    user.ClearMessages();
    const size_t problems = user.Problems().size();
    record.started = Now();
    record.saved = call();
    record.ended = Now();
    record.shown = user.MessageTexts();
    record.problems.assign(user.Problems().begin() + static_cast<std::ptrdiff_t>(problems),
                           user.Problems().end());
    return record;
}

std::wstring CHostSaves::ProcessName(int32_t processID) {
    intake::CStatement name(m_session.Project().Handle(),
                            R"(SELECT "ProcessName" FROM "Process" WHERE "ProcessID" = :id)");
    name.Bind(L"id", intake::CDbValue(int64_t{processID}));
    if (!name.Step()) {
        return {};
    }
    const intake::CDbValue value = name.Column(0);
    const auto* text = std::get_if<std::wstring>(&value);
    return text ? *text : std::wstring();
}

CSaveRecord CHostSaves::Kept(CSaveRecord record, const int32_t& row,
                             std::vector<std::pair<int32_t, int32_t>>& owned) {
    if (record.saved) {
        record.row = row;
        owned.emplace_back(record.owner, row);
    }
    return record;
}

CSaveRecord CHostSaves::NewStep(CSaveRecord record, int32_t processID, int32_t position,
                                int32_t reference) {
    record.kind = CSaveKind::NewStep;
    record.owner = processID;
    const std::wstring processName = ProcessName(processID);
    m_session.NewUser().Type(L"Step Name:", record.value).Ok();
    int32_t stepID = -1;
    std::wstring name;
    std::wstring version;
    return Kept(Run(record,
                    [&] {
                        return m_session.Entry().NewOrEditStep(processID, processName, kVersion, -1,
                                                               &stepID, &name, &version,
                                                               m_session.CommentFolder(), position,
                                                               reference) == StepEnteredOrEdited;
                    }),
                stepID, m_ownSteps);
}

CSaveRecord CHostSaves::RenameStep(CSaveRecord record, int32_t processID, int32_t stepID) {
    record.kind = CSaveKind::RenameStep;
    record.owner = processID;
    record.row = stepID;
    const std::wstring processName = ProcessName(processID);
    m_session.NewUser().Type(L"Step Name :", record.value).Ok();
    std::wstring name;
    std::wstring version;
    return Run(record, [&] {
        return m_session.Entry().NewOrEditStep(processID, processName, kVersion, stepID, nullptr,
                                               &name, &version, m_session.CommentFolder(),
                                               InsertLast, -1) == StepEnteredOrEdited;
    });
}

CSaveRecord CHostSaves::NewUnitProcedure(CSaveRecord record, int32_t stepID) {
    record.kind = CSaveKind::NewUnitProcedure;
    record.owner = stepID;
    m_session.NewUser()
        .Type(L"Name :", record.value)
        .Choose(L"Primary Equipment Unit :", kEquipment)
        .Ok();
    int32_t procedureID = -1;
    std::wstring name;
    return Kept(Run(record,
                    [&] {
                        return m_session.Entry().NewOrEditUnitProcedure(stepID, -1, &procedureID,
                                                                        &name) == 1;
                    }),
                procedureID, m_ownProcedures);
}

CSaveRecord CHostSaves::EditUnitProcedure(CSaveRecord record, int32_t stepID, int32_t procedureID) {
    record.kind = CSaveKind::EditUnitProcedure;
    record.owner = stepID;
    record.row = procedureID;
    m_session.NewUser().Type(L"Name :", record.value).Ok();
    std::wstring name;
    return Run(record, [&] {
        return m_session.Entry().NewOrEditUnitProcedure(stepID, procedureID, nullptr, &name) == 1;
    });
}

CSaveRecord CHostSaves::NewProcess(CSaveRecord record) {
    record.kind = CSaveKind::NewProcess;
    m_session.NewUser().Type(L"Process Name :", record.value).Ok();
    int32_t processID = -1;
    std::wstring name;
    std::wstring version;
    record = Run(record, [&] {
        return m_session.Entry().NewOrEditProcess(-1, &processID, &name, &version,
                                                  m_session.CommentFolder()) != 0;
    });
    if (record.saved) {
        record.row = processID;
        m_ownProcesses.push_back(processID);
    }
    return record;
}

CSaveRecord CHostSaves::RenameProcess(CSaveRecord record, int32_t processID) {
    record.kind = CSaveKind::RenameProcess;
    record.row = processID;
    m_session.NewUser().Type(L"Process Name :", record.value).Ok();
    int32_t newID = -1;
    std::wstring name;
    std::wstring version;
    return Run(record, [&] {
        return m_session.Entry().NewOrEditProcess(processID, &newID, &name, &version,
                                                  m_session.CommentFolder()) != 0;
    });
}

CSaveRecord CHostSaves::NewMaterial(CSaveRecord record) {
    record.kind = CSaveKind::NewMaterial;
    // The host numbers its new materials; each host has its own range.
    record.row = (m_host + 1) * 100000 + record.index;
    m_session.NewUser();
    return Run(record, [&] {
        CMaterialSet& materials = *CMaterialSet::Instance();
        // The host adds at the end of what it loaded; without the load it stops (as it told).
        if (!materials.OpenSet(m_shared.material, L"")) {
            return false;
        }
        while (!materials.IsEOF()) {
            materials.MoveNext();
        }
        materials.Intake();
        materials.MaterialID = record.row;
        materials.MaterialName = record.value;
        materials.MaterialType = L"PureComp";
        materials.Cost = record.index;
        materials.CostUOM = L"USD/lb";
        materials.Update();
        materials.CloseSet();
        return m_session.User().Messages().empty();
    });
}

CSaveRecord CHostSaves::EditMaterial(CSaveRecord record) {
    record.kind = CSaveKind::EditMaterial;
    record.row = m_shared.material;
    m_session.NewUser();
    return Run(record, [&] {
        CMaterialSet& materials = *CMaterialSet::Instance();
        if (!materials.OpenSet(m_shared.material, L"")) {
            return false;
        }
        materials.Edit();
        materials.Cost = std::stod(intake::ToUtf8(record.value));
        materials.Update();
        materials.CloseSet();
        return m_session.User().Messages().empty();
    });
}
