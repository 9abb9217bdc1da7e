// This binary links the data layers' objects and nothing of the form layer or the editors: it
// builds only while no record set, material, unit or comment write reaches a window. The cases
// use each layer once so that their objects are really pulled into the link.

#include "comments/CommentCodec.h"
#include "intake/HostSession.h"
#include "intake/Text.h"
#include "intake/Units.h"
#include "records/IntakeRecordset.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class CItemSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;
    std::wstring m_Name;
    bool OpenOnFile(const std::wstring& path) { return OpenOwn(path, NotOpenText::Opend); }

protected:
    std::wstring GetDefaultSQL() override { return L"[Item]"; }
    void DoFieldExchange(intake::CFieldExchange& fx) override { fx.Text(L"[Name]", m_Name); }
};

TEST(DataLayers, ARecordSetReadsAFileWithoutTheFormLayer) {
    CTempDir dir;
    const std::wstring path = dir.WFile("Items.db");
    {
        intake::CDatabase db;
        db.OpenFile(path, L"", true);
        db.Execute(L"CREATE TABLE Item (Name TEXT)");
        db.Execute(L"INSERT INTO Item VALUES ('pump')");
    }
    const intake::CIntakeContext ctx;
    CItemSet set(ctx);
    ASSERT_TRUE(set.OpenOnFile(path));
    EXPECT_EQ(set.m_Name, L"pump");
    set.CloseSet();
    ReleaseCachedConnections();
}

TEST(DataLayers, UnitsAndTheHostSessionWorkWithoutTheFormLayer) {
    EXPECT_GE(FindUnit(L"K"), 0);
    const intake::CIntakeContext ctx;
    EXPECT_EQ(SessionProjectDB(ctx), nullptr);
    std::wstring text = L"a comment long enough to be worth compressing, a comment long enough";
    const std::wstring original = text;
    ASSERT_TRUE(CompressComment(text));
    ASSERT_TRUE(DecompressComment(text));
    EXPECT_EQ(text, original);
}

} // namespace
