#include "step/StepFiles.h"

#include "forms/WorkFolder.h"
#include "intake/Database.h"
#include "intake/Files.h"
#include "intake/HostSession.h"
#include "records/SaveQueries.h"
#include "records/SaveUnit.h"
#include "step/StepDatabaseFile.h"

#include <optional>

namespace {

bool ProjectHasStep(intake::CDatabase& project, int32_t stepID) {
    return QueryRow(project, L"SELECT 1 FROM \"ProjectStep\" WHERE \"StepID\" = :id",
                    {{L"id", int64_t{stepID}}})
        .has_value();
}

class CNewStepFileDatabase final : public INewStepDatabase {
public:
    CNewStepFileDatabase(const intake::CIntakeContext& ctx, const CStepFiles& storage,
                         std::wstring source)
        : m_ctx(ctx), m_storage(storage), m_source(std::move(source)) {}

    CNewStepState Prepare(CSaveUnit& unit) override {
        {
            CSaveUnit lock(unit.Connection());
            if (!lock.Begin()) {
                return CNewStepState::Busy;
            }
            // The number the engine gives the next row: no committed row has it. A file of that
            // name (a dead save's, or another host's new step not yet committed) keeps it: the
            // save moves on to the first number whose name is free.
            const auto next = QueryRow(
                unit.Connection(), L"SELECT max(COALESCE((SELECT seq FROM sqlite_sequence WHERE "
                                   L"name = 'ProjectStep'), 0), COALESCE((SELECT max(StepID) FROM "
                                   L"ProjectStep), 0))");
            for (int64_t last = next ? std::get<int64_t>((*next)[0]) : 0;; ++last) {
                RequireRoomAbove(last, L"The value of the column [StepID] is out of the range of "
                                       L"a long integer.");
                m_stepID = static_cast<int32_t>(last + 1);
                m_address = m_storage.StepAddress(m_stepID);
                m_file.emplace(m_ctx, m_address);
                std::wstring error;
                const CNewStepFile::CMade made = m_file->Create(m_source, error);
                if (made == CNewStepFile::CMade::Made) {
                    break;
                }
                if (made == CNewStepFile::CMade::Failed) {
                    return CNewStepState::NotMade;
                }
            }
        }
        m_database = &unit.Attach(m_address, "step");
        return CNewStepState::Ready;
    }

    CNewStepState Make(CSaveUnit& unit) override {
        // Under the lock again: the number is still free and the file still the one made.
        if (!m_file->StillOurs() || ProjectHasStep(unit.Connection(), m_stepID)) {
            m_file.reset();
            return CNewStepState::Taken;
        }
        return CNewStepState::Ready;
    }

    bool StillOurs() const override { return m_file && m_file->StillOurs(); }
    void Keep() override {
        if (m_file) {
            m_file->Keep();
        }
    }

private:
    const intake::CIntakeContext& m_ctx;
    CStepFiles m_storage;
    std::wstring m_source;
    std::optional<CNewStepFile> m_file;
};

} // namespace

std::wstring CStepFiles::StepAddress(int32_t stepID) const {
    return intake::JoinPath(m_folder, L"STEP_" + std::to_wstring(stepID) + L".WC");
}

std::unique_ptr<intake::CDatabase> CStepFiles::OpenStep(int32_t stepID) const {
    auto connection = std::make_unique<intake::CDatabase>();
    connection->Open(intake::CConnectString::Make(StepAddress(stepID), intake::DatabasePassword()));
    return connection;
}

void CStepFiles::RecoverInterruptedSaves(const intake::CIntakeContext& ctx) const {
    RecoverInterruptedStepSaves(ctx, *this);
}

std::unique_ptr<INewStepDatabase> CStepFiles::NewStep(const intake::CIntakeContext& ctx,
                                                      const std::wstring& sourceAddress) const {
    return std::make_unique<CNewStepFileDatabase>(ctx, *this, sourceAddress);
}

bool CStepFiles::IsGone(const std::wstring& address) const {
    return !intake::IsRegularFile(address);
}

bool CStepFiles::StageCopy(const intake::CIntakeContext& ctx, int32_t sourceStepID,
                           std::wstring& sourceAddress) const {
    sourceAddress = intake::JoinPath(GetWorkFolder(ctx), L"COPY_S.TMP");
    std::wstring error;
    return intake::CopyToNewFile(SessionStepDBFile(ctx, sourceStepID), sourceAddress, 0600, error);
}
