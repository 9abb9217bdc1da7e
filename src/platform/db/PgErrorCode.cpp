#include "platform/db/PgErrorCode.h"

#include <utility>

namespace intake {

int PgErrorCode(std::string_view sqlstate) {
    // The most specific match first: whole states, then classes (their first two characters).
    static constexpr std::pair<std::string_view, int> kStates[] = {
        {"40001", 5}, {"40P01", 5}, {"55P03", 5}, {"55006", 6},  {"53100", 13}, {"53200", 7},
        {"42501", 3}, {"25006", 8}, {"57014", 9}, {"XX001", 11}, {"XX002", 11}, {"54000", 18},
    };
    static constexpr std::pair<std::string_view, int> kClasses[] = {
        {"23", 19}, {"58", 10}, {"08", 14}, {"28", 23}, {"22", 20},
    };
    for (const auto& [state, code] : kStates) {
        if (sqlstate == state) {
            return code;
        }
    }
    for (const auto& [prefix, code] : kClasses) {
        if (sqlstate.substr(0, 2) == prefix) {
            return code;
        }
    }
    return 1;
}

} // namespace intake
