#include "materials/MaterialCommonSet.h"
#include "intake/ui/MessageBox.h"
#include "process/ProcessDialog.h"
#include "records/ProcessSet.h"

using intake::ui::ShowMessage;

bool CProcessDialog::LoadProcess(int32_t processID) {
    m_Required.m_ProcessID = processID;
    CProcessSet processes;
    if (!processes.OpenSet()) {
        ShowMessage(L"Can't open Process table for intialization!");
        return false;
    }
    bool found = false;
    processes.Guard([&] {
        for (; !processes.IsEOF(); processes.MoveNext()) {
            if (processes.m_ProcessID == processID) {
                found = true;
                break;
            }
        }
        if (!found) {
            return;
        }
        m_Required.m_ProcessName = processes.m_ProcessName;
        m_Required.m_ProcessVersion = processes.m_ProcessVersionName;
        m_Required.m_KeyRawMaterialID = processes.m_KeyRawMaterialID;
        m_Required.m_FinalProductID = processes.m_FinalProductMaterialID;
        if (!processes.IsFieldNull(&processes.m_OutputUOMSetID)) {
            m_Optional.m_OutputUOMSetID = processes.m_OutputUOMSetID;
        }
        if (!processes.IsFieldNull(&processes.m_StartDateTime)) {
            m_Optional.m_StartDateTime = processes.m_StartDateTime;
        }
        const auto id = [&](const int32_t& member) {
            return processes.IsFieldNull(&member) ? -1 : member;
        };
        CProcessRow loaded;
        loaded.Name = processes.m_ProcessName;
        loaded.Version = processes.m_ProcessVersionName;
        loaded.KeyRawMaterialID = id(processes.m_KeyRawMaterialID);
        loaded.FinalProductID = id(processes.m_FinalProductMaterialID);
        loaded.OutputUOMSetID = id(processes.m_OutputUOMSetID);
        if (!processes.IsFieldNull(&processes.m_StartDateTime)) {
            loaded.StartDateTime = processes.m_StartDateTime.m_dt;
        }
        m_loaded = loaded;
    });
    processes.CloseSet();
    if (!found) {
        return true;
    }

    CMaterialCommonSet* materials = CMaterialCommonSet::GetShared();
    if (!materials->OpenForMaterial(-1, L"", L"")) {
        ShowMessage(L"Can't open the Pure Component table for initialization!");
        return false;
    }
    materials->Guard([&] {
        int hits = 0;
        for (; !materials->IsEOF() && hits < 2; materials->MoveNext()) {
            const int32_t id = materials->GetMaterialID();
            if (id == m_Required.m_KeyRawMaterialID) {
                m_Required.m_KeyRawMaterialName = materials->GetMaterialName();
                ++hits;
            }
            if (id == m_Required.m_FinalProductID) {
                m_Required.m_FinalProductName = materials->GetMaterialName();
                ++hits;
            }
        }
    });
    materials->CloseIfOpen();
    return true;
}
