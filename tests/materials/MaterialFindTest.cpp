#include "MaterialsFixture.h"
#include "materials/MaterialCommonSet.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <gmock/gmock.h>
#include <optional>
#include <string>
#include <tuple>

using ::testing::IsEmpty;

namespace {

// FindFirst looks up the rows its criteria names where it can; what it finds must be what the
// common record set finds by walking every material, on each engine and in every locale the
// folding of letters depends on.
class MaterialFindTest : public MaterialsFixture,
                         public ::testing::WithParamInterface<std::tuple<CEngine, const char*>> {
protected:
    CEngine Engine() const override { return std::get<0>(GetParam()); }
    void SetUp() override {
        m_locale = std::setlocale(LC_ALL, nullptr);
        MaterialsFixture::SetUp();
        std::setlocale(LC_ALL, std::get<1>(GetParam()));
    }
    void TearDown() override {
        std::setlocale(LC_ALL, m_locale.c_str());
        MaterialsFixture::TearDown();
    }

    // The record set's answer: the identifier of the first row, or none, and its messages.
    std::optional<int32_t> Walked(const std::wstring& criteria) {
        CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
        std::optional<int32_t> found;
        EXPECT_TRUE(common->OpenForMaterial(-1, L"", L""));
        if (!common->Guard([&] {
                if (common->FindFirst(criteria)) {
                    found = common->GetMaterialID();
                }
            })) {
            ShowMaterialFailure(common->Failure()); // as the exported class shows it
        }
        common->CloseIfOpen();
        return found;
    }

private:
    std::string m_locale;
};

TEST_P(MaterialFindTest, FindsWhatTheRecordSetFinds) {
    const struct {
        int32_t id;
        const wchar_t* name;
        int32_t type;
    } materials[] = {
        {1, L"water", 1},
        {2, L"WATER", 1},
        {3, L"\u212AETONE", 1},
        {4, L"KETONE", 1},
        {5, L"\u0130SOPROPANOL", 1},
        {6, L"isopropanol", 1},
        {7, L"BRINE", 2},
        {8, L"12", 1},
        {9, L"\u00C9THANOL", 1},
        {10, L"\u00E9thanol", 1},
        {11, L"WATERY", 1},
        {12, L"WAT", 1},
    };
    for (const auto& m : materials) {
        AddMaterial(m.id, m.name, m.type);
    }
    AddTextProperty(4, 30, L"C4H8O");
    const wchar_t* criteria[] = {
        LR"([MaterialName] = "WATER")",
        L"MaterialName = 'watery'",
        LR"([MaterialName] = "ketone")",
        LR"([MaterialName] = "Isopropanol")",
        L"[MaterialName] = \"\u00E9THANOL\"",
        LR"([MaterialName] = "brine ")",
        LR"([MaterialName] = "NONE")",
        L"[MaterialName] = 12",
        LR"([MaterialName] = "12")",
        LR"([materialname]="wat")",
        L"[MaterialID] = 4",
        L"[MaterialID] = 40",
        LR"([MaterialID] = "7")",
        LR"([MaterialName] Like "k*")",
        L"[MaterialTypeID] = 2",
        LR"([MaterialName] = "WATER" And [MaterialID] > 1)",
    };
    for (const wchar_t* c : criteria) {
        SCOPED_TRACE(intake::ToUtf8(c));
        const std::optional<int32_t> expected = Walked(c);
        CMaterialSetSubClass entry;
        const CMaterialSetSubClass found = entry.FindByCriteria(c);
        EXPECT_EQ(found.MaterialID, expected.value_or(0));
        if (expected == 4) {
            EXPECT_EQ(found.Prop30Text, L"C4H8O");
        }
    }
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialFindTest, ACriteriaItCannotUseIsShownAsTheRecordSetShowsIt) {
    AddMaterial(1, L"WATER");
    // The three fail differently: an unknown column, a missing value and an unknown operator.
    for (const wchar_t* c : {L"[Nothing] = 1", L"[MaterialName] = ", L"[MaterialName] ~ 2"}) {
        SCOPED_TRACE(intake::ToUtf8(c));
        messages.Clear();
        Walked(c);
        const std::vector<std::wstring> walked = messages.Texts();
        messages.Clear();
        CMaterialSetSubClass entry;
        EXPECT_EQ(entry.FindByCriteria(c).MaterialID, 0);
        EXPECT_EQ(messages.Texts(), walked);
        // Without this, two searches that both stayed silent would pass as equal.
        EXPECT_EQ(walked.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EnginesAndLocales, MaterialFindTest,
    ::testing::Combine(::testing::Values(CEngine::File, CEngine::Server),
                       ::testing::Values("C", "C.UTF-8")),
    [](const ::testing::TestParamInfo<std::tuple<CEngine, const char*>>& info) {
        std::string locale = std::get<1>(info.param);
        std::replace_if(
            locale.begin(), locale.end(), [](char c) { return !std::isalnum(c); }, '_');
        return std::string(std::get<0>(info.param) == CEngine::File ? "File" : "Server") + "_" +
               locale;
    });

} // namespace
