// A stored query's text qualified for the schema it belongs to: its tables' quoted names, and
// nothing that only looks like one.

#include "platform/db/PgSchemaNames.h"

#include <gtest/gtest.h>

namespace {

TEST(PgSchemaNames, TheTablesOfTheSchemaAreQualifiedAndNothingElseIs) {
    const std::set<std::string> tables = {"Operation", "Step-To-Process", "A\"B"};
    struct Case {
        std::string sql, qualified;
    };
    const Case cases[] = {
        {R"(SELECT "Operation"."_rowid_" AS "_rowid_", "OperationID" FROM "Operation")",
         R"(SELECT "step_7"."Operation"."_rowid_" AS "_rowid_", "OperationID" FROM "step_7"."Operation")"},
        {R"(SELECT * FROM "Step-To-Process" s JOIN "Operation" o ON o."OperationID" = 1)",
         R"(SELECT * FROM "step_7"."Step-To-Process" s JOIN "step_7"."Operation" o ON o."OperationID" = 1)"},
        // Already qualified, or a column after a qualifier: as it was.
        {R"(SELECT x . "Operation" FROM "other"."Operation")",
         R"(SELECT x . "Operation" FROM "other"."Operation")"},
        // Strings, comments and dollar-quoted texts are data.
        {R"(SELECT '"Operation"', $t$ "Operation" $t$ -- "Operation"
FROM /* "Operation" */ "Operation" WHERE "OperationID" = $1)",
         R"(SELECT '"Operation"', $t$ "Operation" $t$ -- "Operation"
FROM /* "Operation" */ "step_7"."Operation" WHERE "OperationID" = $1)"},
        // Unquoted words and names of no table stay; a doubled quote is part of the name.
        {R"(SELECT Operation FROM "operation", "A""B")",
         R"(SELECT Operation FROM "operation", "step_7"."A""B")"},
        {R"(SELECT "Operation)", R"(SELECT "Operation)"}, // unterminated: not a name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(intake::QualifiedForSchema(c.sql, "step_7", tables), c.qualified);
    }
    EXPECT_EQ(intake::QualifiedForSchema(R"(FROM "Operation")", "we\"ird", tables),
              R"(FROM "we""ird"."Operation")");
}

} // namespace
