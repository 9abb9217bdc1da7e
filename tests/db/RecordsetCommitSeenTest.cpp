// A dynaset takes its values in the pass that lists its rows and shows them until something
// writes. What is committed meanwhile must show where the cursor goes next: its own
// connection's writes at the next move, another connection's commit once the cursor reaches a
// window read after it, whether that connection is in this process or in another (a second host
// on the same project), on a plain, an encrypted or a write-ahead-log file.

#include "DbFixture.h"
#include "intake/Text.h"
#include "platform/os/Program.h"

#include <gtest/gtest.h>
#include <string>

namespace {

enum class Writer { SameConnection, OtherConnection, OtherProcess };
enum class File { Plain, Encrypted, WriteAheadLog };

const char* NameOf(Writer writer) {
    switch (writer) {
    case Writer::SameConnection:
        return "same connection";
    case Writer::OtherConnection:
        return "another connection";
    case Writer::OtherProcess:
        return "another process";
    }
    return "";
}

const char* NameOf(File file) {
    switch (file) {
    case File::Plain:
        return "plain file";
    case File::Encrypted:
        return "encrypted file";
    case File::WriteAheadLog:
        return "write-ahead log";
    }
    return "";
}

// 200 items: more than one window of the cursor.
void MakeItems(const CTempDir& dir, const std::wstring& password, bool wal) {
    intake::CDatabase db;
    db.OpenFile(dir.WFile("items.db"), password, true);
    if (wal) {
        db.Execute(L"PRAGMA journal_mode = WAL");
    }
    db.Execute(L"CREATE TABLE Item (ItemID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Qty "
               L"INTEGER, Price REAL, Flag INTEGER, Made REAL, GroupID INTEGER);"
               L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
               L"INSERT INTO Item (ItemID, Name, Qty) SELECT i, 'Item ' || i, i FROM n");
}

const wchar_t* const kWrite = L"UPDATE Item SET Qty = -150 WHERE ItemID = 150; UPDATE Item SET "
                              L"Qty = -2 WHERE ItemID = 2; DELETE FROM Item WHERE ItemID = 151;";

// The engine's own shell, a process of its own, commits the write.
void WriteFromAnotherProcess(const CTempDir& dir, const std::wstring& password) {
    const std::wstring key = password.empty() ? L"" : L"PRAGMA key = '" + password + L"';";
    int error = 0;
    ASSERT_EQ(intake::RunAndWait({L"sqlcipher", dir.WFile("items.db"), key + kWrite}, error), 0)
        << "sqlcipher did not run: " << error;
}

TEST(RecordsetCommitSeen, EveryWriterOnEveryKindOfFileIsSeenWhereTheCursorGoesNext) {
    for (const File file : {File::Plain, File::Encrypted, File::WriteAheadLog}) {
        for (const Writer writer :
             {Writer::SameConnection, Writer::OtherConnection, Writer::OtherProcess}) {
            SCOPED_TRACE(std::string(NameOf(writer)) + ", " + NameOf(file));
            CTempDir dir;
            const std::wstring password = file == File::Encrypted ? L"Secret-123" : L"";
            MakeItems(dir, password, file == File::WriteAheadLog);
            intake::CDatabase db;
            db.OpenFile(dir.WFile("items.db"), password);
            CItemSet set(&db);
            set.Open();
            EXPECT_EQ(set.m_Qty, 1);

            intake::CDatabase other;
            switch (writer) {
            case Writer::SameConnection:
                db.Execute(kWrite);
                break;
            case Writer::OtherConnection:
                other.OpenFile(dir.WFile("items.db"), password);
                other.Execute(kWrite);
                break;
            case Writer::OtherProcess:
                WriteFromAnotherProcess(dir, password);
                break;
            }
            set.MoveNext();
            if (writer == Writer::SameConnection) {
                EXPECT_EQ(set.m_Qty, -2); // at the next move, inside the window
            }
            while (!set.IsEOF() && set.m_ItemID != 150) {
                set.MoveNext();
            }
            EXPECT_EQ(set.m_Qty, -150);
            set.MoveNext();
            EXPECT_EQ(set.m_ItemID, 152); // the row deleted meanwhile is passed over
            EXPECT_EQ(set.GetRecordCount(), 199);
        }
    }
}

// With nothing written, a walk shows the values as listed, there and back.
TEST(RecordsetCommitSeen, AWalkWithNothingWrittenShowsTheListedValuesBothWays) {
    for (const File file : {File::Plain, File::Encrypted}) {
        SCOPED_TRACE(NameOf(file));
        CTempDir dir;
        const std::wstring password = file == File::Encrypted ? L"Secret-123" : L"";
        MakeItems(dir, password, false);
        intake::CDatabase db;
        db.OpenFile(dir.WFile("items.db"), password);
        CItemSet set(&db);
        set.Open();
        int32_t expected = 1;
        for (; !set.IsEOF(); set.MoveNext(), ++expected) {
            ASSERT_EQ(set.m_Qty, expected);
        }
        EXPECT_EQ(expected, 201);
        set.MoveLast();
        for (expected = 200; !set.IsBOF(); set.MovePrev(), --expected) {
            ASSERT_EQ(set.m_Name, L"Item " + std::to_wstring(expected));
        }
        EXPECT_EQ(expected, 0);
    }
}

} // namespace
