// A comment write that fails hands what went wrong to its caller and shows nothing itself: the
// editor's save shows it and rolls back.

#include "SessionFixture.h"
#include "comments/CommentWrite.h"

#include <gtest/gtest.h>

namespace {

class CommentWriteFailureTest : public EngineSessionFixture {};

TEST_P(CommentWriteFailureTest, AFailedWriteKeepsTheTextForTheCallerAndShowsNothing) {
    project.Execute(OnServer()
                        ? LR"(CREATE FUNCTION "refuse"() RETURNS trigger LANGUAGE plpgsql AS )"
                          LR"($$BEGIN RAISE EXCEPTION 'comments are refused'; END$$; )"
                          LR"(CREATE TRIGGER "refuse" BEFORE INSERT ON "TblProcessCommentData" )"
                          LR"(FOR EACH ROW EXECUTE FUNCTION "refuse"())"
                        : LR"(CREATE TRIGGER refuse BEFORE INSERT ON "TblProcessCommentData" )"
                          LR"(BEGIN SELECT RAISE(ABORT, 'comments are refused'); END)");
    CCommentWorkingCopy copy;
    copy.Entries.push_back({1, L"{\\rtf1 note}", L"note", 1});
    const struct {
        CommentOwner owner;
        bool projectOpen;
        std::wstring kept;
    } cases[] = {
        {CommentOwner::Process, true, L"comments are refused"},
        {CommentOwner::Process, false, L"Database file is not opened yet!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.kept));
        host.ProjectDB = c.projectOpen ? &project : &closed;
        std::optional<CRecordsetFailure> failure;
        EXPECT_FALSE(WriteComments(ctx, c.owner, 1, copy, failure));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->text, c.kept);
        EXPECT_TRUE(messages.Messages().empty());
    }
    EXPECT_EQ(Value(project, L"SELECT count(*) FROM \"TblProcessCommentData\""),
              intake::CDbValue{int64_t{0}});
}

INTAKE_ON_BOTH_ENGINES(CommentWriteFailureTest);

} // namespace
