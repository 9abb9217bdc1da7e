#pragma once

#include "intake/Export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace intake {

class CDatabase;
class CIntakeContext;

// Where a project keeps the databases of its steps, chosen by the project's own address: a
// project folder holds a file "STEP_<id>.WC" per step, a server database (its URI) a schema
// "step_<id>" per step. A new step's database is made by the step editor's save, inside the
// save's unit of work; a host opens the existing ones through this.
class INTAKE_EXPORT IStepStorage {
public:
    virtual ~IStepStorage() = default;

    // The address of a step's database: the file's path, or the URI of the step's schema.
    virtual std::wstring StepAddress(int32_t stepID) const = 0;
    // Opens an existing step's database: a connection to its file (with the database password),
    // or on a server a schema view of the project's connection (CDatabase::SchemaView), which
    // must go before that connection does. The caller owns what is answered. A step without its
    // database raises CDbError, as any failure does.
    virtual std::unique_ptr<CDatabase> OpenStep(int32_t stepID) const = 0;
    // Finishes or removes what a save of an earlier version left of its steps' files (the
    // project's write lock taken for it); a server's transactions leave nothing to do.
    virtual void RecoverInterruptedSaves(const CIntakeContext& ctx) const = 0;
};

// The storage of the project whose directory is `projectAddress`: a server URI, else a folder
// (ending with its separator, as the session's project directory does). On a server a host
// keeps one connection to the project's database, `projectConnection`, and its steps are views
// of it; without one a server's step cannot be opened. A folder's steps have files of their own.
INTAKE_EXPORT std::unique_ptr<IStepStorage> StepStorageFor(const std::wstring& projectAddress,
                                                           CDatabase* projectConnection = nullptr);

} // namespace intake
