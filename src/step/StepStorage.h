#pragma once

#include "intake/IntakeContext.h"
#include "intake/StepStorage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace intake {
class CDatabase;
}
class CSaveUnit;

// How far the making of a new step's database got.
enum class CNewStepState {
    Ready,   // made (or nothing to do yet), attached once Make answered it
    Busy,    // another host kept the project's write lock: nothing was begun
    NotMade, // the database could not be made under its address: nothing of it is left
    Taken,   // another host took the number meanwhile: the save starts again
};

// A new step's database, made inside the unit of work of the save that writes the step's rows,
// so that it is a step only once they commit. The save calls Prepare before its unit begins and
// Make once the unit holds the project's write lock; each form does its part in one of them and
// attaches the database to the unit as "step". Database errors raise CDbError. What was made
// and not kept goes with the object (a server's schema with the transaction that made it).
class INewStepDatabase {
public:
    virtual ~INewStepDatabase() = default;

    virtual CNewStepState Prepare(CSaveUnit& unit) = 0;
    virtual CNewStepState Make(CSaveUnit& unit) = 0;
    // Whether the new database is still the one made here, after a failure too (no other host
    // replaced it, no rollback took it).
    virtual bool StillOurs() const = 0;
    // The step's rows are committed: the database stays.
    virtual void Keep() = 0;

    // After a save that failed: whether its commit took effect nonetheless (a commit can fail
    // after its commit point: the engine could not sync the folder once the master journal was
    // gone). The step's row then stands, and its database stays with it; it stays too when that
    // cannot be told, as a leftover that new steps pass over (it is left for the recovery or
    // the user: its owner may be alive).
    bool CommittedAfterAll(intake::CDatabase& project);

    // The new step's identifier and address, known once a phase has taken the number.
    int32_t StepID() const { return m_stepID; }
    const std::wstring& Address() const { return m_address; }
    // The step's database inside the unit, once Make answered Ready.
    intake::CDatabase& Database() const { return *m_database; }

protected:
    int32_t m_stepID = -1;
    std::wstring m_address;
    intake::CDatabase* m_database = nullptr;
};

// The step storage with what the step editor's saves need beyond a host's view of it.
class CStepStorage : public intake::IStepStorage {
public:
    // A new step's database starting as a copy of the database at `sourceAddress`: the
    // session's step template (StepTemplateFile), or a copy of a step.
    virtual std::unique_ptr<INewStepDatabase> NewStep(const intake::CIntakeContext& ctx,
                                                      const std::wstring& sourceAddress) const = 0;
    // What a copy of the step `sourceStepID` starts from: a file copy of its database in the work
    // folder (the copy's source stays still while the copy is made), or the step's schema
    // itself, read inside the copy's transaction. false when no file copy could be made.
    virtual bool StageCopy(const intake::CIntakeContext& ctx, int32_t sourceStepID,
                           std::wstring& sourceAddress) const = 0;
    // Whether the database at a registered step's address is gone from under its connection (a
    // file removed while a form was open); a server reports a dropped schema on its first use.
    virtual bool IsGone(const std::wstring& address) const = 0;
};

// The storage of the project at `projectAddress` (a server URI, else a folder), a server's steps
// opened as views of `projectConnection`.
std::unique_ptr<CStepStorage> StepStorageAt(const std::wstring& projectAddress,
                                            intake::CDatabase* projectConnection = nullptr);
// The storage of the session's project, by its project directory, on its project connection.
std::unique_ptr<CStepStorage> StepStorageOf(const intake::CIntakeContext& ctx);

// Opens the step's database at its address in the session's storage and registers it with the
// host, which owns it from then on. Failures are shown; false then, and nothing is registered.
bool OpenAndRegisterStep(const intake::CIntakeContext& ctx, int32_t stepID);

// While a save runs, the session's look-up of the step's database answers `connection` (the
// step's database inside the save's connection), so that every writer of the step's rows writes
// inside the save's one transaction; the host's own connection is answered again afterwards.
class CSavingStepDatabase {
public:
    CSavingStepDatabase(const intake::CIntakeContext& ctx, int32_t stepID,
                        intake::CDatabase* connection, const std::wstring& address);
    ~CSavingStepDatabase();
    CSavingStepDatabase(const CSavingStepDatabase&) = delete;
    CSavingStepDatabase& operator=(const CSavingStepDatabase&) = delete;

private:
    intake::CDatabase* m_connection;
    intake::CDatabase* m_hosts = nullptr; // the host's connection, or null when none was listed
    const intake::CIntakeContext& m_ctx;
};
