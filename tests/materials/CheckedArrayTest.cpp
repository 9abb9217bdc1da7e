/*
 * Checks how CheckedArray grows, refuses bad indexes, removes and copies, using small arrays of
 * numbers and strings. Capacity is checked beside count because memory grows in whole steps, ten
 * unless the constructor is given another, and stays when elements are removed. The refusal texts
 * are read back from a CRecordingMessages object, so a refused call is judged both by its return
 * value and by what it shows.
 */
#include "intake/CheckedArray.h"

#include "support/RecordingMessages.h"

#include <gmock/gmock.h>
#include <string>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr wchar_t kOutOfBounds[] = L"Attempted to access array member out-of-bounds";

std::vector<std::wstring> Elements(const CheckedArray<std::wstring>& array) {
    return {array.begin(), array.end()};
}

TEST(CheckedArray, GrowsByItsStep) {
    CheckedArray<int32_t> array;
    EXPECT_EQ(array.Capacity(), 0);
    const struct {
        int32_t count;
        int32_t capacity;
    } steps[] = {{1, 10}, {10, 10}, {11, 20}, {25, 30}};
    // The counter runs on across the rows, so a single array passes through all the sizes: the
    // eleventh append takes the capacity from 10 to 20, and the twenty-first takes it to 30.
    int32_t appended = 0;
    for (const auto& step : steps) {
        while (appended < step.count) {
            array.Append(appended++);
        }
        EXPECT_EQ(array.Count(), step.count);
        EXPECT_EQ(array.Capacity(), step.capacity);
    }
    EXPECT_EQ(*array.At(24), 24);
}

TEST(CheckedArray, ReserveLeavesTheCapacityThatAppendsWould) {
    // The reserved number is a total, not an addition: with 15 elements, reserving 12 leaves 20,
    // whereas 15 + 12 = 27 would need 30.
    const struct {
        int32_t before;
        int32_t reserved;
        int32_t capacity;
    } cases[] = {{0, 0, 0}, {0, 1, 10}, {0, 10, 10}, {0, 101, 110}, {3, 25, 30}, {15, 12, 20}};
    for (const auto& c : cases) {
        CheckedArray<int32_t> array;
        for (int32_t i = 0; i < c.before; ++i) {
            array.Append(i);
        }
        array.Reserve(c.reserved);
        EXPECT_EQ(array.Capacity(), c.capacity) << c.before << " then " << c.reserved;
        EXPECT_EQ(array.Count(), c.before);
    }
}

TEST(CheckedArray, RefusesAccessOutsideItsElements) {
    CRecordingMessages messages;
    CheckedArray<std::wstring> array;
    array.Append(L"a");
    array.Append(L"b");
    EXPECT_EQ(array.At(-1), nullptr);
    EXPECT_EQ(array.At(2), nullptr); // inside the capacity, outside the elements
    EXPECT_FALSE(array.SetAt(2, L"c"));
    EXPECT_FALSE(array.RemoveAt(5));
    EXPECT_THAT(messages.Texts(),
                ElementsAre(kOutOfBounds, kOutOfBounds, kOutOfBounds, kOutOfBounds));
    EXPECT_THAT(Elements(array), ElementsAre(L"a", L"b"));

    messages.Clear();
    EXPECT_TRUE(array.SetAt(1, L"B"));
    EXPECT_EQ(*array.At(1), L"B");
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST(CheckedArray, RemovingMovesTheRestDownAndKeepsTheCapacity) {
    CheckedArray<std::wstring> array;
    for (const wchar_t* s : {L"a", L"b", L"c"}) {
        array.Append(s);
    }
    EXPECT_TRUE(array.RemoveAt(0));
    EXPECT_THAT(Elements(array), ElementsAre(L"b", L"c"));
    array.RemoveAll();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 10);
    array.Append(L"d"); // into a blanked slot
    EXPECT_THAT(Elements(array), ElementsAre(L"d"));
}

TEST(CheckedArray, ACopyHasItsOwnElementsAndTheSameShape) {
    CheckedArray<std::wstring> array(4);
    for (const wchar_t* s : {L"a", L"b", L"c", L"d", L"e"}) {
        array.Append(s);
    }
    CheckedArray<std::wstring> copy = array;
    // Five elements in steps of 4 need two steps, hence 8.
    EXPECT_EQ(copy.Capacity(), 8);
    EXPECT_EQ(copy.GrowBy(), 4);
    copy.SetAt(0, L"changed");
    EXPECT_EQ(*array.At(0), L"a");
    // Built with the default step, so the 8 below can only come from the source's shape.
    CheckedArray<std::wstring> assigned;
    assigned = copy;
    EXPECT_THAT(Elements(assigned), ElementsAre(L"changed", L"b", L"c", L"d", L"e"));
    EXPECT_EQ(assigned.Capacity(), 8);
}

} // namespace
