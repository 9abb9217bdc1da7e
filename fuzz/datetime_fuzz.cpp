// Date-time texts typed into a form: parsing fails cleanly, and a parsed value formats and
// parses back to the same value.

#include "intake/Text.h"
#include "platform/ui/LocaleDateTime.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text =
        intake::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    intake::COleDateTime value;
    if (intake::ui::ParseDateTime(text, value) && value.IsValid()) {
        intake::COleDateTime again;
        if (!intake::ui::ParseDateTime(intake::ui::FormatDateTime(value), again) ||
            std::fabs(again.m_dt - value.m_dt) > 1.0 / 86400.0) {
            std::abort();
        }
    }
    return 0;
}
