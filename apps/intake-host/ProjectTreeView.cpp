#include "ProjectTreeView.h"

#include <QDropEvent>

namespace intake::host {

CProjectTreeView::CProjectTreeView(QWidget* parent) : QTreeWidget(parent) {
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

void CProjectTreeView::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* moved = currentItem();
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const DropIndicatorPosition position = dropIndicatorPosition();
    // Onto an item counts by halves: a step dropped on the upper half of another goes before
    // it, on the lower half after it.
    const bool upper =
        target != nullptr && event->position().toPoint().y() < visualItemRect(target).center().y();
    const DropPlace place = position == AboveItem   ? DropPlace::Above
                            : position == BelowItem ? DropPlace::Below
                            : upper                 ? DropPlace::Above
                                                    : DropPlace::Below;
    // The items stay where they are: the window refills the tree from the database.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (moved != nullptr && target != nullptr && moved != target) {
        emit ItemDropped(moved, target, place);
    }
}

} // namespace intake::host
