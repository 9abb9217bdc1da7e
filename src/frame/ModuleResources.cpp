/*
 * Builds one resource source on first call and returns that same object afterwards.
 */
#include "frame/ModuleResources.h"

const intake::ui::CResourceSource& ModuleResources() {
    static const intake::ui::CResourceSource resources{L"Intake"};
    return resources;
}
