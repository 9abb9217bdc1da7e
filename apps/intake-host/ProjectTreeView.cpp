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
    const DropPlace place = position == AboveItem   ? DropPlace::Above
                            : position == BelowItem ? DropPlace::Below
                                                    : DropPlace::Onto;
    // The items stay where they are: the window refills the tree from the database.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (moved != nullptr && target != nullptr && moved != target) {
        emit ItemDropped(moved, target, place);
    }
}

} // namespace intake::host
