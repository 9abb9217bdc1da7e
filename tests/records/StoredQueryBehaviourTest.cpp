// What the editors rely on of the stored queries and of a few sets with particulars of their own.

#include "SessionFixture.h"
#include "records/CellTypeSet.h"
#include "records/EquipmentSet.h"
#include "records/OperationSet.h"
#include "records/PlantToProjectSet.h"
#include "records/ProcessCommentDataSet.h"
#include "records/ProcessSet.h"
#include "records/QryStepByStepAndProcessIDSet.h"
#include "records/QryTblCommentDataForCommentTypeSet.h"
#include "records/QueryEquipmentForCategory.h"
#include "records/QueryStepInProjectSet.h"
#include "records/QueryTblFieldDataSet.h"
#include "records/StepInProcessSet.h"
#include "records/StepSet.h"
#include "records/StepToProcessSet.h"
#include "records/TblFieldCell.h"
#include "records/TblFieldMaterial.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Walks a set from where it stands and collects one value per row.
template <class S, class F> auto Walk(S& set, F value) {
    // The element type follows from what the callable returns, so a lambda returning a member
    // stores a copy that stays valid after the set moves on. A set already at its end gives an
    // empty vector. The walk leaves the set at its end, so a test that wants to edit afterwards
    // has to reposition or reopen it first.
    std::vector<decltype(value(set))> values;
    for (; !set.IsEOF(); set.MoveNext()) {
        values.push_back(value(set));
    }
    return values;
}

// Rows are put in with plain SQL on the fixture's connections, read back through the record sets,
// and the sets' own writes are checked with plain SQL again. The fixture builds new blank
// databases for each test, so literal IDs can be reused between tests without clashing.
class StoredQueryBehaviourTest : public SessionFixture {
protected:
    // Links of steps to processes: (process, step, order; -1 for an order not set yet).
    void Link(int process, int step, int order) {
        // The step name is built from its ID, so step 10 becomes 'Step10', while the process name
        // and both versions are the same for all links. A negative order is bound as an empty
        // value and stored as null, not as -1.
        project.Execute(L"INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, "
                        L"ProcessVersionName, StepID, StepName, StepVersionName, StepOrder) "
                        L"VALUES (:p, 'Process', '1.0', :s, 'Step' || :s, '1.0', :o)",
                        {{L"p", int64_t{process}},
                         {L"s", int64_t{step}},
                         {L"o", order < 0 ? intake::CDbValue{} : int64_t{order}}});
    }
};

TEST_F(StoredQueryBehaviourTest, StepsOfAProcessComeInOrderWithAnUnsetOrderLast) {
    Link(3, 10, 2);
    Link(3, 11, -1);
    Link(3, 12, 0);
    Link(4, 13, 1);
    Link(3, 14, 1);
    CStepInProcessSet set(ctx);
    ASSERT_TRUE(set.OpenSet(3));
    const auto rows = Walk(set, [](CStepInProcessSet& s) {
        return std::pair{s.m_StepID, s.IsFieldNull(&s.m_StepOrder) ? -1 : s.m_StepOrder};
    });
    EXPECT_THAT(
        rows, ElementsAre(std::pair{12, 0}, std::pair{14, 1}, std::pair{10, 2}, std::pair{11, -1}));

    // The order is written through the set.
    set.MoveLast();
    ASSERT_TRUE(set.Guard([&] {
        set.Edit();
        set.m_StepOrder = 3;
        set.Update();
    }));
    EXPECT_EQ(Value(project, L"SELECT StepOrder FROM \"Step-To-Process\" WHERE StepID = 11"),
              intake::CDbValue{int64_t{3}});
}

TEST_F(StoredQueryBehaviourTest, LinksOfAStepOrOfTheWholeProject) {
    Link(3, 10, 1);
    Link(4, 11, 1);
    Link(4, 10, 2);
    const struct {
        int32_t stepID;
        std::vector<int32_t> processes;
    } cases[] = {{10, {3, 4}}, {11, {4}}, {12, {}}, {-1, {3, 4, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepID);
        CStepToProcessSet set(ctx);
        ASSERT_TRUE(set.OpenSet(c.stepID));
        EXPECT_THAT(Walk(set, [](CStepToProcessSet& s) { return s.m_ProcessID; }),
                    ElementsAreArray(c.processes));
    }
}

TEST_F(StoredQueryBehaviourTest, LinksAreRenamedAndAppendedThroughTheStepsLinks) {
    Link(3, 10, 1);
    CStepToProcessSet set(ctx);
    ASSERT_TRUE(set.OpenSet(10));
    ASSERT_TRUE(set.Guard([&] {
        set.Edit();
        set.m_ProcessName = L"Renamed";
        set.m_ProcessVersionName = L"2.0";
        set.m_StepName = L"Dry";
        set.m_StepVersionName = L"1.1";
        set.Update();

        set.AddNew();
        set.m_ProcessID = 4;
        set.m_ProcessName = L"Other";
        set.m_ProcessVersionName = L"1.0";
        set.m_StepID = 10;
        set.m_StepName = L"Dry";
        set.m_StepVersionName = L"1.1";
        set.Update();
    }));
    set.MoveLast();
    EXPECT_EQ(set.m_ProcessID, 4); // an added row is the set's last
    EXPECT_EQ(Value(project,
                    L"SELECT group_concat(ProcessName || '/' || ProcessVersionName || '/' "
                    L"|| StepName || '/' || StepVersionName || '/' || "
                    L"ifnull(StepOrder, 'null'), ';') FROM (SELECT * FROM \"Step-To-Process\" "
                    L"ORDER BY rowid)"),
              intake::CDbValue{std::wstring(L"Renamed/2.0/Dry/1.1/1;Other/1.0/Dry/1.1/null")});
}

TEST_F(StoredQueryBehaviourTest, TheLinkOfAStepInAProcessTakesItsOrder) {
    Link(3, 10, 1);
    Link(4, 10, 5);
    Link(3, 11, 2);
    CQryStepByStepAndProcessIDSet set(ctx);
    ASSERT_TRUE(set.OpenSet(10, 4));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_StepOrder, 5);
    ASSERT_TRUE(set.Guard([&] {
        set.Edit();
        set.m_StepOrder = 6;
        set.Update();
    }));
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_EQ(
        Value(project,
              L"SELECT group_concat(StepOrder) FROM (SELECT StepOrder FROM \"Step-To-Process\" "
              L"ORDER BY rowid)"),
        intake::CDbValue{std::wstring(L"1,6,2")});
}

TEST_F(StoredQueryBehaviourTest, StepsInProjectKeepTheLinksOfOneStepTogether) {
    Link(3, 11, 1);
    Link(3, 10, 2);
    Link(4, 11, 1);
    project.Execute(L"INSERT INTO \"Process-To-Project\" (ProjectID, ProcessID) VALUES (1, 3), "
                    L"(1, 4)");
    CQueryStepInProjectSet set(ctx);
    ASSERT_TRUE(set.OpenSet());
    const auto rows = Walk(set, [](CQueryStepInProjectSet& s) {
        return std::tuple{s.m_StepID, s.m_ProcessID, s.m_ProjectID};
    });
    EXPECT_THAT(rows,
                ElementsAre(std::tuple{10, 3, 1}, std::tuple{11, 3, 1}, std::tuple{11, 4, 1}));
}

TEST_F(StoredQueryBehaviourTest, OperationMinusOneYieldsEveryOperationOfTheStep) {
    step.Execute(L"INSERT INTO Operation (OperationID, OperationTypeID, VantrelLabel) VALUES "
                 L"(2, 5, 'Charge'), (3, 6, 'Heat')");
    const struct {
        int32_t opID;
        std::vector<std::wstring> labels;
    } cases[] = {{-1, {L"START", L"Charge", L"Heat"}}, {3, {L"Heat"}}, {9, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opID);
        COperationSet set(ctx);
        ASSERT_TRUE(set.OpenSet(kStepID, c.opID));
        EXPECT_EQ(set.m_OPID, c.opID);
        EXPECT_THAT(Walk(set, [](COperationSet& s) { return s.m_VantrelLabel; }),
                    ElementsAreArray(c.labels));
    }
}

TEST_F(StoredQueryBehaviourTest, FieldDataByGroupByCellAndByMaterial) {
    // Field kinds of the template: 1 refers to a cell, 2 to a material; 3 is a plain number.
    step.Execute(L"INSERT INTO TblFieldType (FieldTypeID, FieldTypeName) VALUES (3, 'Mass');"
                 L"INSERT INTO TblFieldData (FieldID, OperationID, GroupID, SubGroupIndex, "
                 L"FieldTypeID, LongValue) VALUES (1, 1, 20, 1, 1, 8), (2, 1, 20, 0, 1, 9), "
                 L"(3, 2, 21, 0, 2, 8), (4, 2, 20, 0, 3, 8), (5, 3, 21, 1, 1, 8)");
    CQueryTblFieldDataSet group(ctx);
    ASSERT_TRUE(group.OpenSet(kStepID, 20, 1));
    EXPECT_THAT(Walk(group, [](CQueryTblFieldDataSet& s) { return s.m_FieldID; }),
                ElementsAre(2, 1));
    CTblFieldCell cell(ctx);
    ASSERT_TRUE(cell.OpenSet(&step, 8));
    EXPECT_THAT(
        Walk(cell,
             [](CTblFieldCell& s) {
                 return std::tuple{s.m_FieldID, s.m_OperationID, s.m_GroupID, s.m_FieldTypeID};
             }),
        ElementsAre(std::tuple{1, 1, 20, 1}, std::tuple{5, 3, 21, 1}));
    CTblFieldMaterial material(ctx);
    ASSERT_TRUE(material.OpenSet(&step, 8));
    EXPECT_THAT(Walk(material, [](CTblFieldMaterial& s) { return s.m_FieldID; }),
                ElementsAre(1, 3, 5));
    CTblFieldMaterial unused(ctx);
    ASSERT_TRUE(unused.OpenSet(&step, 7));
    EXPECT_TRUE(unused.IsEOF());
}

TEST_F(StoredQueryBehaviourTest, StepCommentsAreAddedEditedAndDeletedThroughTheQuery) {
    CQryTblCommentDataForCommentTypeSet set(ctx);
    ASSERT_TRUE(set.OpenSet(kStepID, 2));
    EXPECT_TRUE(set.IsEOF());
    ASSERT_TRUE(set.Guard([&] {
        set.AddNew();
        set.m_CommentTypeID = 2;
        set.m_CommentRTF = L"{\\rtf1 two}";
        set.m_CommentText = L"two";
        set.Update();
    }));
    set.CloseSet();
    step.Execute(L"INSERT INTO TblCommentData VALUES (3, 'three rtf', 'three')");

    ASSERT_TRUE(set.OpenSet(kStepID, 2));
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_CommentText, L"two");
    ASSERT_TRUE(set.Guard([&] {
        set.Edit();
        set.m_CommentText = L"two, edited";
        set.Update();
    }));
    EXPECT_EQ(Value(step, L"SELECT CommentText FROM TblCommentData WHERE CommentTypeID = 2"),
              intake::CDbValue{std::wstring(L"two, edited")});

    // Open again with another type: the set is read again with it.
    ASSERT_TRUE(set.OpenSet(kStepID, 3));
    EXPECT_EQ(set.m_pCommentTypeID, 3);
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_CommentText, L"three");
    ASSERT_TRUE(set.Guard([&] { set.Delete(); }));
    EXPECT_EQ(Value(step, L"SELECT count(*) FROM TblCommentData"), intake::CDbValue{int64_t{1}});
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(StoredQueryBehaviourTest, ProcessCommentsOfOneTypeOrOfEveryType) {
    project.Execute(L"INSERT INTO TblProcessCommentData VALUES (3, 1, 'r1', 'one'), "
                    L"(3, 2, 'r2', 'two'), (4, 1, 'r3', 'other process')");
    const struct {
        int32_t processID;
        int32_t commentTypeID;
        std::vector<std::wstring> texts;
    } cases[] = {
        {3, -1, {L"one", L"two"}}, {3, 2, {L"two"}}, {4, -1, {L"other process"}}, {5, -1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commentTypeID);
        CProcessCommentDataSet set(ctx);
        ASSERT_TRUE(set.OpenSet(c.processID, c.commentTypeID));
        EXPECT_THAT(Walk(set, [](CProcessCommentDataSet& s) { return s.m_CommentText; }),
                    ElementsAreArray(c.texts));
    }

    // Written through the set, as the process save does.
    CProcessCommentDataSet set(ctx);
    ASSERT_TRUE(set.OpenSet(3, -1));
    ASSERT_TRUE(set.Guard([&] {
        set.Edit();
        set.m_CommentText = L"one, edited";
        set.Update();
        set.MoveNext();
        set.Delete();
        set.AddNew();
        set.m_ProcessID = 3;
        set.m_CommentTypeID = 5;
        set.m_CommentText = L"five";
        set.Update();
    }));
    EXPECT_EQ(Value(project, L"SELECT group_concat(CommentTypeID || ':' || CommentText, ';') "
                             L"FROM (SELECT * FROM TblProcessCommentData WHERE ProcessID = 3 "
                             L"ORDER BY CommentTypeID)"),
              intake::CDbValue{std::wstring(L"1:one, edited;5:five")});
}

TEST_F(StoredQueryBehaviourTest, NullColumnsReadAsNull) {
    project.Execute(L"INSERT INTO Process (ProcessName, ProcessVersionName) VALUES ('P', '1.0')");
    CProcessSet process(ctx);
    ASSERT_TRUE(process.OpenSet());
    EXPECT_TRUE(process.IsFieldNull(&process.m_OutputUOMSetID));
    EXPECT_TRUE(process.IsFieldNull(&process.m_StartDateTime));
    EXPECT_EQ(process.m_StartDateTime.GetStatus(), intake::COleDateTime::null);

    CCellTypeSet cells(ctx); // the template's two cells are not chosen yet
    ASSERT_TRUE(cells.OpenSet(kStepID));
    EXPECT_THAT(Walk(cells, [](CCellTypeSet& s) { return s.IsFieldNull(&s.m_CellID); }),
                ElementsAre(true, true));
}

TEST_F(StoredQueryBehaviourTest, AnEmptyStepTableOpensAtItsEnd) {
    CStepSet set(ctx);
    ASSERT_TRUE(set.OpenSet(kStepID));
    EXPECT_TRUE(set.IsEOF());
    EXPECT_TRUE(set.IsBOF());
}

TEST_F(StoredQueryBehaviourTest, SortedSets) {
    project.Execute(L"INSERT INTO Process (ProcessName) VALUES ('beta'), ('Alpha'), ('Gamma')");
    equipment.Execute(L"INSERT INTO \"Plant-To-Project\" (PlantID, ProjectID, PlantName) VALUES "
                      L"(12, 1, 'North'), (3, 1, 'West'), (7, 2, 'East')");
    CProcessSet processes(ctx);
    ASSERT_TRUE(processes.OpenSet());
    EXPECT_THAT(Walk(processes, [](CProcessSet& s) { return s.m_ProcessName; }),
                ElementsAre(L"Alpha", L"beta", L"Gamma"));
    CPlantToProjectSet plants(ctx);
    ASSERT_TRUE(plants.OpenSet());
    EXPECT_THAT(Walk(plants, [](CPlantToProjectSet& s) { return s.m_PlantID; }),
                ElementsAre(3, 7, 12));
}

TEST_F(StoredQueryBehaviourTest, EquipmentOfOneCategory) {
    equipment.Execute(L"INSERT INTO EquipmentActual (ActualEquipID, KZTag) VALUES (1, 'R-101'), "
                      L"(2, 'P-201'), (3, 'T-301');"
                      L"INSERT INTO EquipmentCategory VALUES ('TransferList', 2), "
                      L"('TransferList', 3), ('Reactors', 1)");
    CQueryEquipmentForCategory set(ctx);
    ASSERT_TRUE(set.OpenSet(L"transferlist"));
    EXPECT_THAT(Walk(set, [](CQueryEquipmentForCategory& s) { return s.m_KZTag; }),
                ElementsAre(L"P-201", L"T-301"));
}

// The plant set keeps its own connection beyond CloseSet and beyond a failed open of the set
// itself; the equipment sets release theirs with the set.
TEST_F(StoredQueryBehaviourTest, OwnConnectionsOfTheEquipmentSets) {
    CPlantToProjectSet plants(ctx);
    ASSERT_TRUE(plants.OpenSet());
    intake::CDatabase* const connection = plants.m_pDatabase;
    ASSERT_NE(connection, nullptr);
    EXPECT_NE(connection, &equipment);
    plants.CloseSet();
    EXPECT_FALSE(plants.IsOpen());
    EXPECT_EQ(plants.m_pDatabase, connection);
    EXPECT_TRUE(connection->IsOpen());

    CEquipmentSet units(ctx);
    ASSERT_TRUE(units.OpenSet());
    EXPECT_NE(units.m_pDatabase, nullptr);
    units.CloseSet();
    EXPECT_EQ(units.m_pDatabase, nullptr);

    CQueryEquipmentForCategory category(ctx);
    ASSERT_TRUE(category.OpenSet(L"TransferList"));
    category.CloseSet();
    EXPECT_EQ(category.m_pDatabase, nullptr);

    equipment.Execute(L"DROP TABLE \"Plant-To-Project\"");
    messages.Clear();
    EXPECT_FALSE(plants.OpenSet());
    EXPECT_FALSE(plants.IsOpen());
    EXPECT_NE(plants.m_pDatabase, nullptr); // kept until destroyed or opened again
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_TRUE(plants.Failure());
    EXPECT_NE(plants.Failure()->text.find(L"Plant-To-Project"), std::wstring::npos);
}

} // namespace
