// The addresses of a server project's schemas, made from the project's URI and read back.

#include "intake/Database.h"
#include "intake/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerAddress, TheSchemaParameterIsSetInPlaceOfAnyAndTheOthersStay) {
    struct Case {
        std::wstring uri, schema, address;
    };
    const Case cases[] = {
        {L"postgresql://h/p", L"project", L"postgresql://h/p?schema=project"},
        {L"postgresql://intake@/p?host=/tmp/s", L"step_12",
         L"postgresql://intake@/p?host=/tmp/s&schema=step_12"},
        {L"postgresql://h/p?schema=materials&sslmode=require", L"equipment",
         L"postgresql://h/p?sslmode=require&schema=equipment"},
        {L"postgresql://h/p?sch%65ma=a&schema=b", L"c", L"postgresql://h/p?schema=c"},
        {L"postgresql://h/p?sslmode=require&schema=step_3", L"",
         L"postgresql://h/p?sslmode=require"},
        {L"postgresql://h/p?schema=step_3", L"", L"postgresql://h/p"},
        {L"postgresql://h/p", L"a b&c", L"postgresql://h/p?schema=a%20b%26c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.uri + L" + " + c.schema));
        const std::wstring address = intake::CConnectString::WithSchema(c.uri, c.schema);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(intake::CConnectString::SchemaOf(address),
                  c.schema.empty() ? L"public" : c.schema);
    }
    EXPECT_THROW(intake::CConnectString::WithSchema(L"/home/a/project", L"project"),
                 intake::CDbError);
    EXPECT_THROW(intake::CConnectString::WithSchema(L"postgresql://u:pw@h/p", L"project"),
                 intake::CDbError);
}

} // namespace
