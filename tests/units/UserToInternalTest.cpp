/*
 * Checks UserToInternal, which scales a figure by the unit's factor, adds its offset and, for
 * units on a mass or volume basis, applies one more step. Gauge pressures take their offset from
 * the installed host, so the fixture installs its own and puts the earlier one back. A unit that
 * cannot be found leaves the value as it was; one form of the call shows a message for it, the
 * other adds its name to a list owned by the caller.
 */
#include "intake/HostSession.h"
#include "intake/Units.h"
#include "support/RecordingMessages.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Case {
    const wchar_t* unit;
    double value, m, v;
    double expected;
};

void ExpectConversions(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        const double x = UserToInternal(c->unit, c->value, c->m, c->v);
        // The tolerance is relative for large results and a flat 1e-9 for those below 1; an
        // expected 101325 may be off by about 0.0001.
        EXPECT_NEAR(x, c->expected, 1e-9 * std::max(1.0, std::fabs(c->expected)))
            << c->unit << " " << c->value << " m=" << c->m << " v=" << c->v;
    }
}

// A host that holds a pressure other than the standard atmosphere, installed for the test.
class UserToInternalTest : public ::testing::Test {
protected:
    // Install returns the host that was there before. m_previous is declared after m_host, so
    // m_host is fully built by the time it is installed.
    UserToInternalTest() : m_previous(HostApp::Install(&m_host)) {
        // Differs from the 101325 in the table, so a result shows which of the two pressures was
        // added.
        m_host.AtmosphericPressure = 95000;
    }
    // The destructor body runs before the members are destroyed, so m_host is no longer installed
    // when it goes away.
    ~UserToInternalTest() override { HostApp::Install(m_previous); }

    HostApp m_host;
    CRecordingMessages m_messages;

private:
    HostApp* m_previous;
};

TEST_F(UserToInternalTest, ConvertsTheWorkedExamples) {
    // USD/lb traced: 2 * 2.2046226 = 4.4092452, times 18 gives 79.3664136. For liter, 10 becomes
    // 0.01 cubic metres, times 55 gives 0.55.
    const Case cases[] = {
        {L"C", 25, 1, 1, 298.15},       {L"c", 25, 1, 1, 298.15},
        {L"F", 212, 1, 1, 373.15},      {L"F", 32, 1, 1, 273.15},
        {L"psig", 0, 1, 1, 95000},      {L"USD/lb", 2, 18, 1, 79.3664136},
        {L"liter", 10, 1, 55, 0.55},    {L"BRL/year", 1, 1, 1, 3.168808781e-08},
        {L"1/ft", 2, 1, 1, 2 / 0.3048}, {L"atm", 1, 1, 1, 101325},
    };
    ExpectConversions(std::begin(cases), std::end(cases));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(UserToInternalTest, GaugePressuresAddTheHostsAtmosphereInAnyCase) {
    // The last two units are absolute pressures and get nothing added, in contrast to the gauge
    // units before them.
    const Case cases[] = {
        {L"psig", 1, 1, 1, 6894.7573 + 95000},
        {L"PSIG", 1, 1, 1, 6894.7573 + 95000},
        {L"mbar(g)", 2, 1, 1, 200 + 95000},
        {L"bar(G)", 1, 1, 1, 100000 + 95000},
        {L"kg/sqcm(g)", 1, 1, 1, 98066.5 + 95000},
        {L"in-water(g)", 4, 1, 1, 996.3556 + 95000},
        {L"kPa(g)", 3, 1, 1, 3000 + 95000},
        {L"KPA(G)", 3, 1, 1, 3000 + 95000},
        {L"kpa(g)", 3, 1, 1, 3000 + 95000},
        {L"psia", 1, 1, 1, 6894.7573},
        {L"mbar(a)", 2, 1, 1, 200},
    };
    ExpectConversions(std::begin(cases), std::end(cases));
}

TEST_F(UserToInternalTest, AppliesTheBasisStepOnlyForPositiveFigures) {
    // Pairs a positive figure with zero or negative ones, for which the step is left out: 36 kg
    // with 18 gives 36 / 18 = 2, but with 0 or -18 it stays 36. USD/liter divides instead of
    // multiplying by its volume figure: 2 * 1000 / 4 = 500. The mole unit ignores both figures.
    const Case cases[] = {
        {L"kg", 36, 18, 5, 2},
        {L"kg", 36, 0, 5, 36},
        {L"kg", 36, -18, 5, 36},
        {L"Cubic m", 2, 18, 5, 10},
        {L"Cubic m", 2, 18, 0, 2},
        {L"J/kg", 3, 18, 5, 54},
        {L"J/kg", 3, 0, 5, 3},
        {L"USD/liter", 2, 18, 4, 500},
        {L"USD/gal", 1, 18, 0, 264.17211},
        {L"USD/gal", 1, 18, -1, 264.17211},
        {L"kmole", 7, 18, 5, 7},
        {L"SCMH", 1, 2, 5, 1.239326251e-05 / 2},
    };
    ExpectConversions(std::begin(cases), std::end(cases));
}

TEST_F(UserToInternalTest, PassesUnconvertibleValuesThroughWithoutAMessage) {
    // The value 1e35 passes through even with a unit that does not exist, and does so without a
    // message. The other units are accepted in either case and ignore the 18 and 5.
    const Case cases[] = {
        {L"no such unit", 1e35, 1, 1, 1e35},
        {L"C", 1e35, 1, 1, 1e35},
        {L"", 12.5, 18, 5, 12.5},
        {L"Vessel-Volume", 3, 18, 5, 3},
        {L"vessel-volume", 3, 18, 5, 3},
        {L"Bed Volume", 4, 18, 5, 4},
        {L"bed volume", 4, 18, 5, 4},
        {L"% max", 5, 18, 5, 5},
        {L"% MAX", 5, 18, 5, 5},
    };
    ExpectConversions(std::begin(cases), std::end(cases));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(UserToInternalTest, ReportsAnUnknownUnitAndReturnsTheValue) {
    // The leading space is not trimmed, so the name is not found; the message quotes it with the
    // space.
    EXPECT_EQ(UserToInternal(L" C", 25, 1, 1), 25);
    EXPECT_EQ(UserToInternal(L"furlong/fortnight", -3, 18, 5), -3);
    // Stops here if a message is missing, as the next lines index the list.
    ASSERT_EQ(m_messages.Messages().size(), 2u);
    EXPECT_EQ(m_messages.Messages()[0].text,
              L"Could not convert user units to internal units.  Unit String = \" C\"");
    EXPECT_EQ(m_messages.Messages()[0].style, intake::ui::MessageStyle::Plain);
    EXPECT_EQ(m_messages.Messages()[1].text, L"Could not convert user units to internal units.  "
                                             L"Unit String = \"furlong/fortnight\"");
}

TEST_F(UserToInternalTest, ACallerCollectsTheUnknownUnitsOnceEachForOneMessage) {
    std::vector<std::wstring> unknown;
    EXPECT_EQ(UserToInternal(L"degC", 25, 1, 1, unknown), 25);
    EXPECT_EQ(UserToInternal(L"furlong", 2, 1, 1, unknown), 2);
    EXPECT_EQ(UserToInternal(L"degC", 30, 1, 1, unknown), 30);
    EXPECT_EQ(UserToInternal(L"DEGC", 30, 1, 1, unknown), 30);     // spelled otherwise: its own
    EXPECT_EQ(UserToInternal(L"degC", 1e35, 1, 1, unknown), 1e35); // not set: not looked up
    EXPECT_DOUBLE_EQ(UserToInternal(L"c", 25, 1, 1, unknown), 298.15);
    EXPECT_EQ(UserToInternal(L"bed volume", 4, 1, 1, unknown), 4);
    // The names stand in the order they were first met, and the repeated degC is held once.
    EXPECT_EQ(unknown, (std::vector<std::wstring>{L"degC", L"furlong", L"DEGC"}));
    // This form of the call shows nothing itself; the caller builds a single text from the list.
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_EQ(UnknownUnitsText(unknown), L"Could not convert user units to internal units.  "
                                         L"Unit String = \"degC\", \"furlong\", \"DEGC\"");
}

TEST(UserToInternalWithoutHost, GaugePressuresUseTheStandardAtmosphere) {
    // With no host installed the offset in the table, 101325, is used.
    HostApp* previous = HostApp::Install(nullptr);
    EXPECT_EQ(UserToInternal(L"kPa(g)", 0, 1, 1), 101325);
    EXPECT_EQ(UserToInternal(L"psig", 1, 1, 1), 6894.7573 + 101325);
    // The checks above are EXPECTs, which carry on after a failure, so the earlier host is put
    // back either way.
    HostApp::Install(previous);
}

} // namespace
