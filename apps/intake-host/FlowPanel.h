#pragma once

#include "FlowView.h"
#include "intake/Secrets.h"

#include <QWidget>
#include <memory>
#include <string>

class QScrollArea;

namespace intake {
class CDatabase;
}

namespace intake::host {

class CProjectSession;

// The flow view in its scroll area, beside the tree: it shows the process of the tree's
// selection and reads what it draws from the open project.
class CFlowPanel : public QWidget {
    Q_OBJECT
public:
    explicit CFlowPanel(QWidget* parent = nullptr);
    ~CFlowPanel() override;

    // Shows `processID` of `tree` (-1: none) with `stepID` selected. The materials database is
    // opened with `password` once per file.
    void Show(CProjectSession* session, const CProjectTree& tree, int32_t processID, int32_t stepID,
              const intake::CSecretText& password);
    CFlowView* View() const { return m_view; }

signals:
    void StepClicked(int32_t processID, int32_t stepID);

private:
    intake::CDatabase* Materials(CProjectSession& session, const intake::CSecretText& password);

    CFlowView* m_view;
    QScrollArea* m_scroll;
    std::unique_ptr<intake::CDatabase> m_materials;
    std::wstring m_materialsPath;
};

} // namespace intake::host
