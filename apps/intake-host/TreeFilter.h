#pragma once

class QString;
class QTreeWidget;

namespace intake::host {

// Shows the items of `tree` whose name holds `text` (ignoring case), with the items above them
// for context and everything below a match; an empty text shows every item.
void ApplyTreeFilter(QTreeWidget& tree, const QString& text);

} // namespace intake::host
