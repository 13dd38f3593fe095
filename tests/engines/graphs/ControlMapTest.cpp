/*
 * Fills a control registry through the UI callbacks and checks that a name reaches the right
 * float, by full path or by bare label. Before each test the fixture replays a fixed set of box,
 * declare and add calls into a fresh map, which from then on points into the fixture's own floats.
 * The tests write by name through the map and read the floats directly, so both a wrong target and
 * an altered value show up.
 */
#include "graph/ControlMap.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A control tree with nested boxes, a blank in a box and a label, an unnamed "0x00" box,
// declarations and two controls sharing a label.
struct Zones
{
    // The initial values passed to the add calls are not stored here by building: minDelay is
    // declared with 1.0 but still has to read 0.0 after a write that misses.
    float bypass = 0.0f, speed = 0.0f, minDelay = 0.0f, meter = 0.0f, firstDepth = 0.0f, secondDepth = 0.0f,
          pathLike = 0.0f;

    // Paths follow the boxes open at the time of each add call, so every openXBox needs its
    // closeBox at the right place; a misplaced one moves the controls after it to another path.
    void build(UI* ui)
    {
        ui->openVerticalBox("Top");
        ui->declare(&bypass, "0", "");
        ui->addCheckButton("BYPASS", &bypass);
        // Metadata without a zone: the map has to accept a null pointer here and still register
        // the controls that follow.
        ui->declare(nullptr, "1", "");
        ui->openHorizontalBox("Main Box");
        ui->declare(&speed, "style", "knob");
        ui->addHorizontalSlider("Speed", &speed, 0.04f, 0.001f, 0.5f, 0.0001f);
        ui->addVerticalSlider("Min Delay", &minDelay, 1.0f, 0.0f, 10.0f, 0.1f);
        ui->addHorizontalBargraph("Meter", &meter, 0.0f, 2.0f);
        ui->closeBox();
        ui->openHorizontalBox("0x00");
        ui->addHorizontalSlider("Depth", &firstDepth, 1.0f, 0.0f, 2.0f, 0.1f);
        ui->closeBox();
        ui->openVerticalBox("Late");
        ui->addHorizontalSlider("Depth", &secondDepth, 1.0f, 0.0f, 2.0f, 0.1f);
        ui->closeBox();
        // The label repeats the full path of the BYPASS control on purpose, so one string names
        // two controls.
        ui->addHorizontalSlider("/Top/BYPASS", &pathLike, 0.0f, 0.0f, 1.0f, 1.0f);
        ui->closeBox();
    }
};

class ControlMapTest : public ::testing::Test
{
protected:
    void SetUp() override { zones.build(&map); }

    // Declared before map, so the floats outlive the pointers that map holds to them.
    Zones zones;
    ControlMap map;
};
} // namespace

TEST_F(ControlMapTest, PathAndLabelReachTheSameZone)
{
    struct Case
    {
        const char* path;
        const char* label;
        // A pointer to member, resolved against the fixture's zones by zones.*c.zone.
        float Zones::*zone;
    };
    // A null label skips the label half of the check. The first Depth needs this, because its
    // label resolves to the later control.
    const Case cases[] = {
        {"/Top/BYPASS", nullptr, &Zones::bypass},
        {"/Top/Main_Box/Speed", "Speed", &Zones::speed},
        {"/Top/Main_Box/Min_Delay", "Min Delay", &Zones::minDelay},
        {"/Top/Main_Box/Meter", "Meter", &Zones::meter},
        {"/Top/0x00/Depth", nullptr, &Zones::firstDepth},
        {"/Top/Late/Depth", "Depth", &Zones::secondDepth},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(map.findZone(c.path), &(zones.*c.zone)) << c.path;
        map.setParamValue(c.path, 0.25f);
        EXPECT_EQ(zones.*c.zone, 0.25f) << c.path;
        if (c.label)
        {
            EXPECT_EQ(map.findZone(c.label), &(zones.*c.zone)) << c.label;
            // A value other than the 0.25 written by path, so this check cannot pass on the
            // earlier write.
            map.setParamValue(c.label, 0.75f);
            EXPECT_EQ(zones.*c.zone, 0.75f) << c.label;
        }
    }
}

TEST_F(ControlMapTest, BlanksBecomeUnderscoresOnlyInFullPaths)
{
    // A label must be given with its blank and a path with the underscore; a path that lacks its
    // leading part matches neither.
    EXPECT_EQ(map.findZone("Min_Delay"), nullptr);
    EXPECT_EQ(map.findZone("/Top/Main Box/Min Delay"), nullptr);
    EXPECT_EQ(map.findZone("Main_Box/Min_Delay"), nullptr);
    map.setParamValue("Min_Delay", 5.0f);
    EXPECT_EQ(zones.minDelay, 0.0f);
    map.setParamValue("/Top/Main_Box/Min_Delay", 5.0f);
    EXPECT_EQ(zones.minDelay, 5.0f);
}

TEST_F(ControlMapTest, UnknownNamesChangeNothingAndPrintNothing)
{
    const Zones before = zones;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Near misses of real names: wrong case, a skipped box, a missing leading slash, a trailing
    // slash. The value 9.0 is held by no zone, so a stray write would be seen.
    for (const char* name : {"", "speed", "/Top/Speed", "Top/Main_Box/Speed", "/Top/Main_Box/Speed/",
                             "Nothing", "P1/Speed", "Main_Box_Speed", "/Top/Depth"})
        map.setParamValue(name, 9.0f);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, "");
    EXPECT_EQ(zones.bypass, before.bypass);
    EXPECT_EQ(zones.speed, before.speed);
    EXPECT_EQ(zones.minDelay, before.minDelay);
    EXPECT_EQ(zones.meter, before.meter);
    EXPECT_EQ(zones.firstDepth, before.firstDepth);
    EXPECT_EQ(zones.secondDepth, before.secondDepth);
    EXPECT_EQ(zones.pathLike, before.pathLike);
}

TEST_F(ControlMapTest, LastDeclaredControlWinsItsLabelWhilePathsStayApart)
{
    map.setParamValue("Depth", 1.5f);
    EXPECT_EQ(zones.secondDepth, 1.5f);
    EXPECT_EQ(zones.firstDepth, 0.0f);
    map.setParamValue("/Top/0x00/Depth", 0.5f);
    EXPECT_EQ(zones.firstDepth, 0.5f);
    EXPECT_EQ(zones.secondDepth, 1.5f);
}

TEST_F(ControlMapTest, PathsAreLookedUpBeforeLabels)
{
    // The slider labelled "/Top/BYPASS" loses to the control whose path that is.
    map.setParamValue("/Top/BYPASS", 1.0f);
    EXPECT_EQ(zones.bypass, 1.0f);
    EXPECT_EQ(zones.pathLike, 0.0f);
}

TEST_F(ControlMapTest, ValuesAreStoredUnchanged)
{
    struct Case
    {
        const char* name;
        float value;
        const float* zone;
    };
    const Case cases[] = {
        {"Speed", 8.0f, &zones.speed},               // above the declared maximum 0.5
        {"Speed", -3.0f, &zones.speed},              // below the minimum
        {"Speed", 0.123456789f, &zones.speed},       // not on the step
        {"BYPASS", 0.5f, &zones.bypass},             // a checkbox between 0 and 1
        {"/Top/Main_Box/Meter", 7.0f, &zones.meter}, // an output zone can be written as well
    };
    for (const auto& c : cases)
    {
        map.setParamValue(c.name, c.value);
        // Exact comparison, since clamping, rounding to the step or snapping a checkbox would each
        // change the stored float.
        EXPECT_EQ(*c.zone, c.value) << c.name;
    }
}
