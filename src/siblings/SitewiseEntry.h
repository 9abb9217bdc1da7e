#pragma once

#include <cstdint>
#include <string>

namespace intake {
class CDatabase;
}

// The facility library of the host: moves a step to another plant.
class SitewiseEntry {
public:
    // Non-zero when the plant is one of the equipment database's plants and the step's [Step]
    // row now names it; 0 otherwise (also when a database cannot be reached), with nothing
    // changed.
    int moveStepToFacility(const std::wstring& equipmentDBPath, intake::CDatabase* stepDB,
                           int32_t plantID);
};
