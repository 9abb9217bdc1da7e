#pragma once

#include "ProcessFlow.h"

#include <QWidget>
#include <vector>

class QPainter;

namespace intake::host {

// The steps of one process drawn in their order, top to bottom: a box per step with its name and
// version, key input and output intermediates and unit procedures, joined by arrows. A linked
// step (one that other processes hold too) has a dashed border and says where else it is. The
// same drawing goes to the screen, to pictures and to the printed report.
class CFlowView : public QWidget {
    Q_OBJECT
public:
    explicit CFlowView(QWidget* parent = nullptr);

    void SetFlow(CProcessFlow flow);
    const CProcessFlow& Flow() const { return m_flow; }
    // The step shown as selected (-1: none).
    void SetSelectedStep(int32_t stepID);
    int32_t SelectedStep() const { return m_selected; }

    // The whole picture's size and the drawing itself, at the origin of `painter`; pictures for
    // files leave the selection out.
    QSize PictureSize() const;
    void Render(QPainter& painter, bool withSelection = true) const;
    // Where a step's box lies, in the picture's coordinates (empty for an unknown step).
    QRect StepBox(int32_t stepID) const;

    QSize sizeHint() const override;

signals:
    // The user chose a step's box (a click, a key), or the process heading (stepID -1).
    void StepClicked(int32_t processID, int32_t stepID);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Up and Down (Home, End) move the selection from step to step, as clicks do.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct CBox {
        QRect Rect;
        int32_t StepID;
    };
    void Layout();
    void Choose(int32_t stepID);

    CProcessFlow m_flow;
    std::vector<CBox> m_boxes;
    QRect m_heading;
    QSize m_size;
    int32_t m_selected = -1;
};

} // namespace intake::host
