/*
 * Constructs a page as a form window that takes over the given template.
 */
#include "intake/ui/PropertyPage.h"

namespace intake::ui {

CPropertyPage::CPropertyPage(CDialogTemplate form) : CFormWindow(std::move(form)) {}

} // namespace intake::ui
