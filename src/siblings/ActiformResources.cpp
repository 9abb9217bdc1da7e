/*
 * Builds the library's resource source on the first call and returns that same object afterwards.
 */
#include "siblings/ActiformResources.h"

const intake::ui::CResourceSource& ActiformResources() {
    static const intake::ui::CResourceSource resources{L"Actiform"};
    return resources;
}
