/*
 * Keeps a plain pointer to the current source, null at first; the caller owns the source and keeps
 * it alive while current.
 */
#include "platform/ui/ResourceSource.h"

namespace intake::ui {
namespace {

const CResourceSource* g_current = nullptr;

} // namespace

const CResourceSource* GetResourceSource() {
    return g_current;
}

const CResourceSource* SetResourceSource(const CResourceSource* source) {
    const CResourceSource* previous = g_current;
    g_current = source;
    return previous;
}

} // namespace intake::ui
