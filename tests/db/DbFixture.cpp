#include "DbFixture.h"

#include "platform/db/Statement.h"
#include "platform/os/Text.h"

intake::CDbValue QueryValue(intake::CDatabase& db, const std::wstring& sql) {
    intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
    return statement.Step() ? statement.Column(0) : intake::CDbValue{};
}
