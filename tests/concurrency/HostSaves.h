#pragma once

#include "HostSession.h"
#include "SaveLog.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The rows every host aims at, made before the hosts start.
struct CSharedRows {
    int32_t process = -1;        // every host adds steps to it
    int32_t renamedProcess = -1; // every host renames it and adds steps to it
    int32_t stepA = -1;          // in `process`; every host renames it and adds unit
    int32_t stepB = -1;          // procedures to stepA, all under the same few names
    int32_t procedure = -1;      // a unit procedure of stepA every host renames
    int32_t material = -1;       // every host edits its cost
};

// One host's mix of saves through the entry object and the material service, each as a user
// of that host would make it: new steps at every insert position, step renames, new and edited
// unit procedures, new processes, process renames and material saves, some on its own rows and
// some on the shared ones. Save(i) makes the i-th save of the host and records it.
class CHostSaves {
public:
    CHostSaves(CHostSession& session, const CSharedRows& shared, int host);

    CSaveRecord Save(int index);

    // The saves themselves: `record` names the value to save (its host and index set).
    CSaveRecord NewStep(CSaveRecord record, int32_t processID, int32_t position, int32_t reference);
    CSaveRecord RenameStep(CSaveRecord record, int32_t processID, int32_t stepID);
    CSaveRecord NewUnitProcedure(CSaveRecord record, int32_t stepID);
    CSaveRecord EditUnitProcedure(CSaveRecord record, int32_t stepID, int32_t procedureID);
    CSaveRecord NewProcess(CSaveRecord record);
    CSaveRecord RenameProcess(CSaveRecord record, int32_t processID);
    CSaveRecord NewMaterial(CSaveRecord record);
    CSaveRecord EditMaterial(CSaveRecord record);

private:
    // The process's name as stored now, as the host's tree shows it.
    std::wstring ProcessName(int32_t processID);
    // Runs one call: the messages and problems it brought, its start and end.
    template <class Call> CSaveRecord Run(CSaveRecord record, Call call);
    // A saved new row is the record's and this host's own, under its owner. `row` is read
    // after the call that fills it: a reference, as arguments are evaluated in any order.
    static CSaveRecord Kept(CSaveRecord record, const int32_t& row,
                            std::vector<std::pair<int32_t, int32_t>>& owned);

    CHostSession& m_session;
    CSharedRows m_shared;
    int m_host;
    std::vector<std::pair<int32_t, int32_t>> m_ownSteps;      // process, step
    std::vector<std::pair<int32_t, int32_t>> m_ownProcedures; // step, unit procedure
    std::vector<int32_t> m_ownProcesses;
};

// The name a host's save gives: "H<host> <what> <index>".
std::wstring OwnName(int host, const wchar_t* what, int index);
