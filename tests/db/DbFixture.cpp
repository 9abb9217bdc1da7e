/*
 * Runs one SQL text and returns the first column of its first row, or a default-constructed value
 * when no row comes back.
 */
#include "DbFixture.h"

#include "intake/Statement.h"
#include "intake/Text.h"

intake::CDbValue QueryValue(intake::CDatabase& db, const std::wstring& sql) {
    intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
    return statement.Step() ? statement.Column(0) : intake::CDbValue{};
}
