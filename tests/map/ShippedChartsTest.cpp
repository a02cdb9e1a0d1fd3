/*
 * Checks the shipped scenario charts end to end: each area's environment file is loaded into a
 * TGlobe with its land layer, and the globe's land test is compared with fixture points whose land
 * or sea answer comes from GMT. Fixture lines give a longitude, a latitude and a 0/1 answer in
 * degrees, and FromDegrees converts them to globe units. A hand-written environment file pins how
 * listed layers are found, hidden, skipped and reported through THeadlessMessages. The last test
 * checks that IsClearAround never promises open water where IsBlocked finds land within its reach.
 */
#include "core/Messages.h"
#include "map/EnvironmentFile.h"
#include "map/Geometry.h"
#include "map/Globe.h"
#include "map/LayerFile.h"
#include "map/PositionText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace tarnwake::map;
using tarnwake::core::THeadlessMessages;
using tarnwake::testing::FixturesDir;
using tarnwake::testing::ShippedGameDir;
using tarnwake::testing::TTempDir;

namespace {

const char* const kAreas[] = {"NorthSea", "Falklands", "Coronel", "Adriatic"};

// 5'400'000 units per degree (90'000 per minute), rounded to the nearest unit: 1.5 degrees gives
// 8'100'000. The height is 0.
TGeoPos FromDegrees(double lon, double lat) {
    return TGeoPos{static_cast<std::int32_t>(std::llround(lon * 5'400'000.0)),
                   static_cast<std::int32_t>(std::llround(lat * 5'400'000.0)), 0};
}

// The area's chart with its land layer, as the game loads it.
void LoadArea(TGlobe& globe, const char* area, THeadlessMessages& messages) {
    // An ASSERT here ends only this void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(LoadEnvironmentFile(
        globe, ShippedGameDir() / "Scenarios" / (std::string(area) + ".env"), messages));
    // Marks the area's layer, found by its file name, as land; this must succeed.
    ASSERT_TRUE(globe.SetLandLayer(1, std::string(area) + ".lyr"));
}

std::ifstream FixturePoints(const char* area) {
    return std::ifstream(FixturesDir() / "map" / (std::string(area) + "-gmt-points.txt"));
}

} // namespace

// The fixtures are random points of each area with GMT's own land/sea answer from the
// GSHHG shorelines the layers were made from ("gmt select -Ns/k/k/k/k"); see
// data/Scenarios/README.md. Only islets under 0.05 km2, left out of the layers, may differ.
TEST(ShippedCharts, LandTestAgreesWithGmtOnTheFixturePoints) {
    for (const char* area : kAreas) {
        SCOPED_TRACE(area);
        TGlobe globe;
        THeadlessMessages messages(nullptr);
        ASSERT_NO_FATAL_FAILURE(LoadArea(globe, area, messages));
        EXPECT_TRUE(messages.Shown().empty());

        std::ifstream in = FixturePoints(area);
        ASSERT_TRUE(in) << "fixture missing";
        std::string line;
        int total = 0;
        int agree = 0;
        int land = 0;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            double lon = 0;
            double lat = 0;
            int expected = -1;
            ASSERT_TRUE(fields >> lon >> lat >> expected) << line;
            ++total;
            // The expected answer is 0 or 1, so land counts land points, and 0 < land < total
            // shows both answers occur.
            land += expected;
            const bool isLand = globe.IsOnLand(FromDegrees(lon, lat));
            if (isLand == (expected == 1)) {
                ++agree;
            } else {
                ADD_FAILURE() << "differs from GMT at " << line;
            }
        }
        EXPECT_GE(total, 400);
        EXPECT_GT(land, 0);
        EXPECT_LT(land, total);
        // At least 99.8% agreement in integer form: with 500 points, agree must be 499 or more.
        EXPECT_GE(agree * 1000, total * 998) << agree << " of " << total;
        EXPECT_FALSE(globe.NoLandFlag());
    }
}

// Each environment file must list exactly one layer, <area>.lyr, and set a centre and a zoom above
// 100; loading it must put that centre into OpeningCentre.
TEST(ShippedCharts, EnvironmentFilesNameTheirLayerAndView) {
    for (const char* area : kAreas) {
        SCOPED_TRACE(area);
        THeadlessMessages messages(nullptr);
        const auto environment = ReadEnvironmentFile(
            ShippedGameDir() / "Scenarios" / (std::string(area) + ".env"), messages);
        ASSERT_TRUE(environment);
        EXPECT_TRUE(messages.Shown().empty());
        ASSERT_EQ(1u, environment->layers.size());
        EXPECT_EQ(std::string(area) + ".lyr", environment->layers[0].file);
        ASSERT_TRUE(environment->centre.has_value());
        EXPECT_GT(environment->zoom, 100.0);
        // The view starts at sea, inside the layer's area.
        TGlobe globe;
        ASSERT_TRUE(LoadEnvironmentFile(
            globe, ShippedGameDir() / "Scenarios" / (std::string(area) + ".env"), messages));
        TGlobeLayer* layer = globe.FindLayer(std::string(area) + ".lyr");
        ASSERT_NE(nullptr, layer);
        EXPECT_EQ(*environment->centre, globe.OpeningCentre);
        // Only longitude is tested: the centre must lie strictly between left and Right() of some
        // object's bounding rectangle.
        bool inside = false;
        for (const TGeoDataObject* object : layer->Objects()) {
            const TGeoRect& r = object->BoundingRect();
            inside =
                inside || (globe.OpeningCentre.lon > r.left && globe.OpeningCentre.lon < r.Right());
        }
        EXPECT_TRUE(inside);
    }
}

TEST(EnvironmentFile, LoadsTheListedLayersAndReportsTheRest) {
    TTempDir dir;
    std::string error;
    std::filesystem::create_directories(dir.Path() / "maps");
    TGlobeLayer coast("x");
    coast.Create().SetClosed(true);
    ASSERT_TRUE(WriteLayerFile(coast, dir.Path() / "maps" / "Coast.lyr", error)) << error;
    ASSERT_TRUE(WriteLayerFile(coast, dir.Path() / "maps" / "Shoals.lyr", error)) << error;
    // Two bytes cannot form a layer, so this layer fails to load.
    dir.Write("maps/Broken.lyr", std::string("\x01\x02", 2));
    // Zoom=lots cannot be read. Layer1 differs from Coast.lyr only in case, Layer2 does not exist,
    // Layer3 is broken and Layer4 is hidden. With no Layer5, Layer6 is never reached.
    const auto envFile =
        dir.Write("maps/Test.env", "[Chart]\r\nCentre=43000E 56N\r\nZoom=lots\r\n"
                                   "[Layers]\r\nLayer1=coast.LYR\r\nLayer2=Missing.lyr\r\n"
                                   "Layer3=Broken.lyr\r\nLayer4=Shoals.lyr\r\nLayer4Visible=0\r\n"
                                   "Layer6=Coast.lyr\r\n");
    TGlobe globe;
    globe.OpeningCentre = TGeoPos{1, 2, 0};
    THeadlessMessages messages(nullptr);
    ASSERT_TRUE(LoadEnvironmentFile(globe, envFile, messages));
    // Found without regard to case and named after the file found; Layer6 is past the gap.
    ASSERT_EQ(2, globe.LayerCount());
    EXPECT_EQ("Coast.lyr", globe.Layer(0).Name());
    EXPECT_TRUE(globe.Layer(0).Visible);
    EXPECT_EQ("Shoals.lyr", globe.Layer(1).Name());
    EXPECT_FALSE(globe.Layer(1).Visible);
    EXPECT_EQ(envFile.string(), globe.EnvironmentFile);
    EXPECT_EQ((TGeoPos{1, 2, 0}), globe.OpeningCentre)
        << "a centre that cannot be read changes nothing";
    const auto texts = messages.Texts();
    // Four messages, in order: the unreadable centre, one naming Test.env, the missing layer and
    // the broken one.
    ASSERT_EQ(4u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("Error reading position!")) << texts[0];
    EXPECT_NE(std::string::npos, texts[1].find("Test.env")) << texts[1];
    EXPECT_NE(std::string::npos, texts[2].find("Missing.lyr")) << texts[2];
    EXPECT_NE(std::string::npos, texts[3].find("Broken.lyr")) << texts[3];

    // Loading again replaces the layers of the same names instead of adding copies.
    THeadlessMessages again(nullptr);
    ASSERT_TRUE(LoadEnvironmentFile(globe, envFile, again));
    EXPECT_EQ(2, globe.LayerCount());

    THeadlessMessages missing(nullptr);
    // A missing environment file returns false with exactly one message giving its full path.
    EXPECT_FALSE(LoadEnvironmentFile(globe, dir.Path() / "Nowhere.env", missing));
    ASSERT_EQ(1u, missing.Texts().size());
    EXPECT_EQ("Cannot find Environment file: " + (dir.Path() / "Nowhere.env").string(),
              missing.Texts()[0]);
}

// Ships far out at sea skip their land probes when the chart promises open water around them:
// the promise must never be wrong, however near the coast, and must be given often enough to
// matter.
TEST(ShippedCharts, OpenWaterIsPromisedOnlyWhereNoProbeFindsLand) {
    // IsClearAround is asked about this radius in yards, and promised points are then probed out
    // to it.
    constexpr double kReachYards = 3'000.0;
    for (const char* area : kAreas) {
        SCOPED_TRACE(area);
        TGlobe globe;
        THeadlessMessages messages(nullptr);
        ASSERT_NO_FATAL_FAILURE(LoadArea(globe, area, messages));
        std::ifstream in = FixturePoints(area);
        ASSERT_TRUE(in) << "fixture missing";
        std::string line;
        int promised = 0;
        int refused = 0;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            double lon = 0;
            double lat = 0;
            ASSERT_TRUE(fields >> lon >> lat) << line;
            // Each fixture point and points nudged towards the nearest coast-like distances.
            for (const double nudge : {0.0, 0.02, 0.05}) {
                // Each nudge moves the point east and south by the same number of degrees.
                const TGeoPos p = FromDegrees(lon + nudge, lat - nudge);
                if (!globe.IsClearAround(p, kReachYards, std::nullopt)) {
                    ++refused;
                    continue;
                }
                ++promised;
                // A promise is checked every 5 degrees of course at four distances up to the
                // reach, and any blocked probe fails the test at once.
                for (int course = 0; course < 360; course += 5) {
                    for (const double yards : {50.0, 700.0, 1'500.0, kReachYards}) {
                        ASSERT_FALSE(globe.IsBlocked(MovePoint(p, course, yards), std::nullopt))
                            << "land " << yards << " yards on course " << course << " from "
                            << lon + nudge << " " << lat - nudge;
                    }
                }
            }
        }
        // promised > 0 shows the promise is given at all; refused > 0 shows some points are turned
        // down.
        EXPECT_GT(promised, 0);
        EXPECT_GT(refused, 0) << "points on land are never open water";
    }
}
