#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// What the activity-coefficient library holds for a step: whether the step uses a model, which
// one, and up to 20 coefficients. A coefficient entry that is not set has the identifier kNoID
// and the value kNoValue; a set one is identified by its position, from 1.
struct CActiformCoefficients {
    static constexpr int kCount = 20;
    static constexpr uint32_t kNoID = 0xFFFFFFFFu;
    static constexpr double kNoValue = 1e35;

    bool useModel = false;
    uint32_t modelID = kNoID;
    std::array<uint32_t, kCount> ids;
    std::array<double, kCount> values;

    CActiformCoefficients() {
        ids.fill(kNoID);
        values.fill(kNoValue);
    }
    bool IsSet(int position) const { return ids[static_cast<std::size_t>(position)] != kNoID; }
    void Set(int position, double value) {
        ids[static_cast<std::size_t>(position)] = static_cast<uint32_t>(position + 1);
        values[static_cast<std::size_t>(position)] = value;
    }
    void Clear(int position) {
        ids[static_cast<std::size_t>(position)] = kNoID;
        values[static_cast<std::size_t>(position)] = kNoValue;
    }
};
