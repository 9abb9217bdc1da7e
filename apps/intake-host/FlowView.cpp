#include "FlowView.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace intake::host {
namespace {

constexpr int kMargin = 16;
constexpr int kBoxWidth = 300;
constexpr int kPadding = 8;
constexpr int kGap = 28; // between boxes, where the arrows go

QString Q(const std::wstring& text) {
    return QString::fromStdWString(text);
}

QString Joined(const std::vector<std::wstring>& texts) {
    QStringList list;
    for (const std::wstring& text : texts) {
        list << Q(text);
    }
    return list.join(QStringLiteral(", "));
}

// The lines of a step's box below its title.
QStringList DetailLines(const CFlowStep& step) {
    QStringList lines;
    if (!step.KeyInput.empty()) {
        lines << QObject::tr("in: %1").arg(Q(step.KeyInput));
    }
    if (!step.KeyOutput.empty()) {
        lines << QObject::tr("out: %1").arg(Q(step.KeyOutput));
    }
    for (const std::wstring& procedure : step.UnitProcedures) {
        lines << QStringLiteral("\u25b8 ") + Q(procedure);
    }
    if (step.Linked()) {
        lines << QObject::tr("linked, also in: %1").arg(Joined(step.AlsoIn));
    }
    if (!step.DatabaseOpen) {
        lines << QObject::tr("not read yet: select or expand the step");
    }
    return lines;
}

QString Title(const CFlowStep& step) {
    const QString order = step.Order < 0 ? QStringLiteral("-") : QString::number(step.Order);
    return order + QStringLiteral(". ") + Q(step.Name) +
           (step.Version.empty() ? QString() : QStringLiteral("  ") + Q(step.Version));
}

QFont TitleFont(QFont font) {
    font.setBold(true);
    return font;
}

QFont HeadingFont(QFont font) {
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    return font;
}

} // namespace

CFlowView::CFlowView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("flowView"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    Layout();
}

void CFlowView::SetFlow(CProcessFlow flow) {
    m_flow = std::move(flow);
    Layout();
    updateGeometry();
    resize(sizeHint());
    update();
}

void CFlowView::SetSelectedStep(int32_t stepID) {
    if (m_selected != stepID) {
        m_selected = stepID;
        update();
    }
}

QSize CFlowView::PictureSize() const {
    return m_size;
}

QSize CFlowView::sizeHint() const {
    return m_size;
}

QRect CFlowView::StepBox(int32_t stepID) const {
    for (const CBox& box : m_boxes) {
        if (box.StepID == stepID) {
            return box.Rect;
        }
    }
    return {};
}

void CFlowView::Layout() {
    m_boxes.clear();
    const QFontMetrics heading(HeadingFont(font()));
    const QFontMetrics title(TitleFont(font()));
    const QFontMetrics text(font());
    int y = kMargin;
    const QString headingText = m_flow.ProcessID < 0
                                    ? tr("Select a process to see its steps.")
                                    : Q(m_flow.Name) + QStringLiteral("  ") + Q(m_flow.Version);
    m_heading = QRect(kMargin, y, kBoxWidth, heading.height());
    y += heading.height() + kPadding * 2;
    for (const CFlowStep& step : m_flow.Steps) {
        const int lines = static_cast<int>(DetailLines(step).size());
        const int height = kPadding * 2 + title.height() + lines * text.height();
        m_boxes.push_back({QRect(kMargin, y, kBoxWidth, height), step.StepID});
        y += height + kGap;
    }
    const int width = std::max(kBoxWidth, heading.horizontalAdvance(headingText));
    m_size = QSize(width + 2 * kMargin, y - (m_boxes.empty() ? 0 : kGap) + kMargin);
}

void CFlowView::Render(QPainter& painter, bool withSelection) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colors = palette();
    painter.fillRect(QRect(QPoint(0, 0), m_size), colors.base());
    painter.setPen(colors.color(QPalette::Text));
    painter.setFont(HeadingFont(font()));
    painter.drawText(m_heading.adjusted(0, 0, m_size.width(), 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_flow.ProcessID < 0
                         ? tr("Select a process to see its steps.")
                         : Q(m_flow.Name) + QStringLiteral("  ") + Q(m_flow.Version));

    const QFontMetrics title(TitleFont(font()));
    const QFontMetrics text(font());
    const QColor accent(0x2f, 0x6f, 0x8f);
    const QColor linked(0xb0, 0x5a, 0x00);
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const CFlowStep& step = m_flow.Steps[i];
        const QRect rect = m_boxes[i].Rect;
        // The arrow to the next step.
        if (i + 1 < m_boxes.size()) {
            const int x = rect.center().x();
            const int from = rect.bottom() + 2;
            const int to = m_boxes[i + 1].Rect.top() - 2;
            painter.setPen(QPen(colors.color(QPalette::Text), 1.5));
            painter.drawLine(x, from, x, to - 6);
            QPainterPath head;
            head.moveTo(x, to);
            head.lineTo(x - 5, to - 8);
            head.lineTo(x + 5, to - 8);
            head.closeSubpath();
            painter.fillPath(head, colors.color(QPalette::Text));
        }
        const bool selected = withSelection && step.StepID == m_selected;
        const bool start = step.Order == 0;
        QPen border(step.Linked() ? linked : accent, selected ? 3.0 : 1.5);
        if (step.Linked()) {
            border.setStyle(Qt::DashLine);
        }
        painter.setPen(border);
        painter.setBrush(selected ? colors.color(QPalette::Highlight).lighter(185)
                                  : (start ? QColor(0xee, 0xee, 0xee) : QColor(0xf3, 0xf9, 0xfc)));
        painter.drawRoundedRect(rect, 6, 6);

        int y = rect.top() + kPadding;
        painter.setPen(colors.color(QPalette::Text));
        painter.setFont(TitleFont(font()));
        const QRect line(rect.left() + kPadding, y, rect.width() - 2 * kPadding, title.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         title.elidedText(Title(step), Qt::ElideRight, line.width()));
        y += title.height();
        painter.setFont(font());
        for (const QString& detail : DetailLines(step)) {
            const QRect row(rect.left() + kPadding, y, rect.width() - 2 * kPadding, text.height());
            painter.setPen(detail.startsWith(tr("linked")) ? linked : colors.color(QPalette::Text));
            painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                             text.elidedText(detail, Qt::ElideRight, row.width()));
            y += text.height();
        }
    }
    painter.restore();
}

void CFlowView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    Render(painter);
}

void CFlowView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    for (const CBox& box : m_boxes) {
        if (box.Rect.contains(at)) {
            Choose(box.StepID);
            return;
        }
    }
    if (m_heading.contains(at) && m_flow.ProcessID >= 0) {
        Choose(-1);
    }
}

void CFlowView::keyPressEvent(QKeyEvent* event) {
    if (m_boxes.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    int at = -1;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i].StepID == m_selected) {
            at = static_cast<int>(i);
        }
    }
    const int last = static_cast<int>(m_boxes.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Down:
        at = std::min(at + 1, last);
        break;
    case Qt::Key_Up:
        at = std::max(at - 1, 0);
        break;
    case Qt::Key_Home:
        at = 0;
        break;
    case Qt::Key_End:
        at = last;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Choose(m_boxes[static_cast<size_t>(at)].StepID);
}

void CFlowView::Choose(int32_t stepID) {
    SetSelectedStep(stepID);
    emit StepClicked(m_flow.ProcessID, stepID);
}

} // namespace intake::host
