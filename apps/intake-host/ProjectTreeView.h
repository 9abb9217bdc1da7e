#pragma once

#include <QTreeWidget>

// The project tree's widget: steps are dragged within their process. A drop moves no item
// itself; it says where the dragged item went, and the window rewrites the orders and reads
// the tree again.

namespace intake::host {

class CProjectTreeView : public QTreeWidget {
    Q_OBJECT
public:
    // Where an item was dropped, next to its target.
    enum class DropPlace { Above, Below, Onto };

    explicit CProjectTreeView(QWidget* parent);
    // While a drag is under way its items must stay.
    bool Dragging() const { return state() == DraggingState; }

signals:
    // `moved` was dropped next to `target`, above or below it.
    void ItemDropped(QTreeWidgetItem* moved, QTreeWidgetItem* target, DropPlace place);

protected:
    void dropEvent(QDropEvent* event) override;
};

} // namespace intake::host
