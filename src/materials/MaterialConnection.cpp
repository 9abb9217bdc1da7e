#include "materials/MaterialConnection.h"

#include <map>

std::shared_ptr<intake::CDatabase> MaterialsConnection(const std::wstring& path) {
    // Only the connections that material sets still hold are alive here.
    static std::map<std::wstring, std::weak_ptr<intake::CDatabase>> open;
    std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = open[path];
    if (auto live = slot.lock(); live && live->IsOpen()) {
        return live;
    }
    auto fresh = std::make_shared<intake::CDatabase>();
    slot = fresh;
    return fresh;
}
