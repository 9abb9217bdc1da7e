#include "TreeFilter.h"

#include <QString>
#include <QTreeWidget>

namespace intake::host {
namespace {

// Shows `item` when it, something above it or something below it matches; answers whether it
// or something below it matched.
bool Filter(QTreeWidgetItem& item, const QString& text, bool aboveMatches) {
    const bool matches = text.isEmpty() || item.text(0).contains(text, Qt::CaseInsensitive);
    bool below = false;
    for (int i = 0; i < item.childCount(); ++i) {
        below = Filter(*item.child(i), text, aboveMatches || matches) || below;
    }
    item.setHidden(!(matches || below || aboveMatches));
    return matches || below;
}

} // namespace

void ApplyTreeFilter(QTreeWidget& tree, const QString& text) {
    const QString wanted = text.trimmed();
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        Filter(*tree.topLevelItem(i), wanted, false);
    }
}

} // namespace intake::host
