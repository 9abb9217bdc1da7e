#pragma once

#include "forms/ShowFailure.h"

// Moves the set from its current row to the first row for which `found` holds. False at the
// end of the set, or after a database error while moving (shown here).
template <class Set, class Predicate> bool WalkTo(Set& set, Predicate found) {
    while (!set.IsEOF()) {
        if (found()) {
            return true;
        }
        if (!set.Guard([&] { set.MoveNext(); })) {
            ShowFailure(set.Context(), set);
            return false;
        }
    }
    return false;
}
