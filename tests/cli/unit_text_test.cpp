// Values with units of the project file and their place in the library's
// unit lists.
#include "cli/unit_text.h"

#include <gtest/gtest.h>
#include <cmath>

#include "design/jobs/units.h"

namespace {

struct UnitCase {
    Quantity quantity;
    const char* text;
    bool accepted;
    const char* number;
    int listIndex;
    double scale;
};

TEST(UnitText, ValuesAreSplitAndTheirUnitsFound) {
    const UnitCase cases[] = {
        {Quantity::Length, "0.5 m", true, "0.5", 1, 1},
        {Quantity::Length, "1.5 mm", true, "1.5", 3, 0.1},
        {Quantity::Length, "74 in", true, "74", 2, 1},
        {Quantity::Speed, "20 m/s", true, "20", 3, 1},
        {Quantity::Speed, "140 KN", true, "140", 0, 1},
        {Quantity::Speed, "20", false, "20", 0, 1},  // a speed needs its unit
        {Quantity::Speed, "20 m/z", false, "20", 0, 1},
        {Quantity::Power, "300 W", true, "300", 1, 0.001},
        {Quantity::Power, "180 hp", true, "180", 0, 1},
        {Quantity::Torque, "0.5 N·m", true, "0.5", 5, 1},
        {Quantity::Torque, "2 ft*lbf", true, "2", 2, 1},
        {Quantity::Thrust, "1.2 kN", true, "1.2", 4, 1000},
        {Quantity::Altitude, "8000 ft", true, "8000", 0, 1},
        {Quantity::RotationalSpeed, "6000", true, "6000", 0, 1},
        {Quantity::RotationalSpeed, "100 rps", true, "100", 0, 60},
        {Quantity::BladeAngle, "25 °", true, "25", 8, 1},
        {Quantity::BladeAngle, "25 deg", true, "25", 8, 1},
        {Quantity::IsaDeviation, "-5 K", true, "-5", 0, 1},
        {Quantity::Temperature, "15 °C", true, "15", 2, 1},
        {Quantity::Temperature, "288 K", true, "288", 5, 1},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string number, unit;
        ASSERT_TRUE(SplitQuantity(c.text, number, unit));
        EXPECT_EQ(number, c.number);
        UnitChoice choice;
        ASSERT_EQ(FindUnit(c.quantity, unit, choice), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(choice.listIndex, c.listIndex);
        EXPECT_EQ(choice.scale, c.scale);
    }
}

TEST(UnitText, TextThatIsNoDecimalNumberIsRefused) {
    for (const char* text : {"", "m", "inf m", "nan", "0x10 m", "- 5 m"}) {
        std::string number, unit;
        EXPECT_FALSE(SplitQuantity(text, number, unit)) << text;
    }
}

// A value moved from one unit into another must land where the library puts
// it: the factors to SI agree with the library's conversion factors.
TEST(UnitText, FactorsAgreeWithTheLibrarysConversions) {
    struct ListCase {
        Quantity quantity;
        const TEnumPair* list;
        int size;
        int first, last;
    } lists[] = {
        {Quantity::Speed, SpeedUnits_List, ListSize(SpeedUnits_List), 0, 4},
        {Quantity::Length, DiameterUnits_List, ListSize(DiameterUnits_List), 0, 3},
        {Quantity::Altitude, AltUnits_List, ListSize(AltUnits_List), 0, 1},
        {Quantity::Thrust, LoadUnits_List, ListSize(LoadUnits_List), 3, 4},
    };
    for (const ListCase& l : lists)
        for (int i = l.first; i <= l.last; ++i)
            EXPECT_NEAR(SiFactor(l.quantity, i), ConversionFactor(0, l.list, l.size, i), 1e-7)
                << AcceptedUnits(l.quantity) << " entry " << i;
    // Powers and torques: the library carries horsepower.
    const float hpPerKw = ConversionFactor(0, LoadUnits_List, ListSize(LoadUnits_List), 1);
    EXPECT_NEAR(SiFactor(Quantity::Power, 1) / SiFactor(Quantity::Power, 0), hpPerKw, 1e-5);
    const float rpm = 3000;
    EXPECT_NEAR(SiFactor(Quantity::Torque, 2) / SiFactor(Quantity::Torque, 5),
                ConversionFactor(rpm, LoadUnits_List, ListSize(LoadUnits_List), 2) /
                    ConversionFactor(rpm, LoadUnits_List, ListSize(LoadUnits_List), 5),
                1e-5);
    EXPECT_EQ(SiFactor(Quantity::Temperature, 2), 0);  // not a scale
}

TEST(UnitText, NumbersAreWrittenShortAndReadBackExactly) {
    EXPECT_EQ(NumberText(0.3), "0.3");
    EXPECT_EQ(ConvertedText(300 * 0.001), "0.3");
    EXPECT_EQ(ConvertedText(40 * 0.51445854), "20.5783416");
    EXPECT_EQ(NumberText(1e-5), "0.00001");
    EXPECT_EQ(NumberText(0.058), "0.058");
    EXPECT_EQ(NumberText(20.0), "20");
    EXPECT_EQ(NumberText(2500), "2500");
    const double awkward = 0.1 + 0.2;
    EXPECT_EQ(std::strtod(NumberText(awkward).c_str(), nullptr), awkward);
    // What is no finite number is written as printf writes it.
    EXPECT_EQ(NumberText(std::nan("")), "nan");
    EXPECT_EQ(NumberText(-HUGE_VAL), "-inf");
}

}  // namespace
