/*
 * Converts an engine value by testing which kind it holds, with a fixed result for Null so that
 * callers need no check.
 */
#include "materials/MaterialValues.h"

#include <utility>
#include <variant>

std::wstring TakeText(intake::CDbValue&& value) {
    if (auto* text = std::get_if<std::wstring>(&value)) {
        return std::move(*text);
    }
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return std::to_wstring(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        // Written with six decimals: 2.5 becomes "2.500000".
        return std::to_wstring(*d);
    }
    return {};
}

double NumberOf(const intake::CDbValue& value) {
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return static_cast<double>(*i);
    }
    return NullDouble;
}

int32_t LongOf(const intake::CDbValue& value) {
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return static_cast<int32_t>(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        // The fraction is cut off, not rounded: 2.9 gives 2.
        return static_cast<int32_t>(*d);
    }
    return NullLong;
}
