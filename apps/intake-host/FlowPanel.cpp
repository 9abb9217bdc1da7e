#include "FlowPanel.h"

#include "ProjectSession.h"
#include "intake/Database.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace intake::host {

CFlowPanel::CFlowPanel(QWidget* parent)
    : QWidget(parent), m_view(new CFlowView), m_scroll(new QScrollArea(this)) {
    setObjectName(QStringLiteral("flowPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Base);
    layout->addWidget(m_scroll);
    connect(m_view, &CFlowView::StepClicked, this, &CFlowPanel::StepClicked);
}

CFlowPanel::~CFlowPanel() = default;

intake::CDatabase* CFlowPanel::Materials(CProjectSession& session,
                                         const intake::CSecretText& password) {
    const std::wstring& path = session.Files().Materials;
    if (path != m_materialsPath) {
        m_materials.reset();
        m_materialsPath = path;
        try {
            auto db = std::make_unique<intake::CDatabase>();
            db->OpenFile(path, password);
            m_materials = std::move(db);
        } catch (const CDbError&) {
            // Without the materials the boxes show no intermediates; the rest still draws.
        }
    }
    return m_materials.get();
}

void CFlowPanel::Show(CProjectSession* session, const CProjectTree& tree, int32_t processID,
                      int32_t stepID, const intake::CSecretText& password) {
    CProcessFlow flow;
    if (session != nullptr && processID >= 0) {
        try {
            flow = LoadProcessFlow(
                session->ProjectDB(), tree, processID,
                // Showing a process opens none of its steps: a box tells what its step holds
                // once the user has got to the step (expanded, selected or edited it).
                [session](int32_t id) { return session->OpenedStepDB(id); },
                Materials(*session, password));
        } catch (const CDbError&) {
            flow = {}; // the tree says what cannot be read
        }
    } else if (session == nullptr) {
        m_materials.reset();
        m_materialsPath.clear();
    }
    m_view->SetFlow(std::move(flow));
    m_view->SetSelectedStep(stepID);
    const QRect box = m_view->StepBox(stepID);
    if (!box.isEmpty()) {
        m_scroll->ensureVisible(box.center().x(), box.center().y(), 0, box.height() / 2 + 16);
    }
}

} // namespace intake::host
