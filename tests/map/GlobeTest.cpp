/*
 * Tests for the globe's layers and the land, minefield and random-point queries built on them.
 * Layers are found or created by name, then ArrangeLayers puts the game layers into drawing order
 * and reports any that are missing. Land layer 1 answers IsOnLand, and land layer 2 adds the coast
 * for IsOnLandOrCoast and IsBlocked. When no land layer is set, a flag is raised that
 * ReportNoLandLayer shows once. IsClearAround promises open water only when neither land nor a
 * minefield can reach, and a kept land-free box must give the same answers as the full test.
 */
#include "map/Globe.h"
#include "MapTestSupport.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "map/Geometry.h"
#include "map/Location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnwake::map;
using tarnwake::core::THeadlessMessages;
using tarnwake::core::TRandomGenerator;
using tarnwake::core::TScriptedRandom;
using tarnwake::map::testing::AddArea;
using tarnwake::map::testing::Deg;
using tarnwake::map::testing::Ring;

namespace {

// Names in index order, so a whole arrangement can be compared as one vector.
std::vector<std::string> LayerNames(const TGlobe& globe) {
    std::vector<std::string> names;
    for (int i = 0; i < globe.LayerCount(); ++i) {
        names.push_back(globe.Layer(i).Name());
    }
    return names;
}

} // namespace

// The second FindOrCreateLayer call returns the layer made by the first, so the globe still holds
// one layer, at index 0.
TEST(Globe, FindOrCreateLayerNeverAnswersNothing) {
    TGlobe globe;
    EXPECT_EQ(nullptr, globe.FindLayer("SmokeLayer"));
    TGlobeLayer& smoke = globe.FindOrCreateLayer("SmokeLayer");
    EXPECT_EQ(&smoke, &globe.FindOrCreateLayer("SmokeLayer"));
    EXPECT_EQ(&smoke, globe.FindLayer("smokelayer")) << "names are matched without regard to case";
    EXPECT_EQ(1, globe.LayerCount());
    EXPECT_EQ(0, smoke.Index());
    EXPECT_TRUE(smoke.Visible);
    EXPECT_TRUE(smoke.Enabled);
    EXPECT_FALSE(smoke.Animated);
    EXPECT_TRUE(smoke.ShowTitles);
    EXPECT_EQ(0, smoke.ZoomMin);
    EXPECT_EQ(TGlobeUnitTypes::NauticalMile, smoke.ZoomUnits);
}

// Coast is land layer 2 and NorthSea land layer 1; the remaining layers keep their creation order
// at the end, Extra before the plain MineLayer.
TEST(Globe, ArrangeLayersPutsTheGameLayersInDrawingOrder) {
    TGlobe globe;
    for (const char* name : {"Extra", "ShipLayer", "SearchLayer", "Coast", "MineLayer1", "NorthSea",
                             "LocationLayer", "MineLayer0", "MineLayer"}) {
        globe.FindOrCreateLayer(name);
    }
    globe.SetLandLayer(1, "NorthSea");
    globe.SetLandLayer(2, "Coast");
    THeadlessMessages messages(nullptr);
    globe.ArrangeLayers(false, messages);
    EXPECT_TRUE(messages.Shown().empty());
    const std::vector<std::string> expected = {"Coast",      "SearchLayer", "MineLayer1",
                                               "MineLayer0", "NorthSea",    "LocationLayer",
                                               "ShipLayer",  "Extra",       "MineLayer"};
    EXPECT_EQ(expected, LayerNames(globe));

    // With true, the plain MineLayer moves up to third place, right after SearchLayer.
    globe.ArrangeLayers(true, messages);
    EXPECT_EQ("Coast", globe.Layer(0).Name());
    EXPECT_EQ("SearchLayer", globe.Layer(1).Name());
    EXPECT_EQ("MineLayer", globe.Layer(2).Name());
}

TEST(Globe, ArrangeLayersReportsWhatIsMissingAndGoesOn) {
    TGlobe globe;
    THeadlessMessages empty(nullptr);
    // An empty globe gives this single message and nothing else.
    globe.ArrangeLayers(false, empty);
    EXPECT_EQ(std::vector<std::string>{"No layers to arrange!"}, empty.Texts());

    globe.FindOrCreateLayer("Other");
    globe.FindOrCreateLayer("MineLayer0");
    globe.SetLandLayer(1, "Baltic");
    THeadlessMessages messages(nullptr);
    // Each missing game layer and land layer is reported in this fixed order, and the layers that
    // exist are still arranged.
    globe.ArrangeLayers(false, messages);
    const std::vector<std::string> expected = {"Cannot find ShipLayer", "Cannot find LocationLayer",
                                               "Cannot find land layer 1 Baltic",
                                               "Cannot find SearchLayer"};
    EXPECT_EQ(expected, messages.Texts());
    EXPECT_EQ("MineLayer0", globe.Layer(0).Name());
}

TEST(Globe, WithoutLandLayerOneNothingIsLandAndTheFlagIsSet) {
    TGlobe globe;
    globe.FindOrCreateLayer("ShipLayer");
    // SetLandLayer answers false when no layer has that name, and it does not raise the flag
    // itself.
    EXPECT_FALSE(globe.SetLandLayer(1, "NorthSea"));
    EXPECT_FALSE(globe.NoLandFlag());
    // The land query raises the flag when there is no land layer 1.
    EXPECT_FALSE(globe.IsOnLand(Deg(9, 56)));
    EXPECT_TRUE(globe.NoLandFlag());
    // Once cleared, the coast query raises the flag again.
    globe.ClearNoLandFlag();
    EXPECT_FALSE(globe.IsOnLandOrCoast(Deg(9, 56)));
    EXPECT_TRUE(globe.NoLandFlag());
    EXPECT_FALSE(globe.IsBlocked(Deg(9, 56), std::nullopt));

    THeadlessMessages messages(nullptr);
    // The warning is followed by the names of the layers that do exist, here only ShipLayer, and
    // reporting clears the flag.
    EXPECT_TRUE(globe.ReportNoLandLayer(messages));
    const std::vector<std::string> expected = {"Warning! No land layer found!", "ShipLayer"};
    EXPECT_EQ(expected, messages.Texts());
    EXPECT_FALSE(globe.NoLandFlag());
    EXPECT_FALSE(globe.ReportNoLandLayer(messages)) << "shown once per setting of the flag";
}

TEST(Globe, ALackOfLandSaidAtLoadingIsNotReportedAgainUntilTheLayersAreCleared) {
    TGlobe globe;
    globe.FindOrCreateLayer("ShipLayer");
    globe.FindOrCreateLayer("LocationLayer");
    globe.FindOrCreateLayer("SearchLayer");
    globe.SetLandLayer(1, "NorthSea");
    // After AcceptNoLand, land queries leave the flag down, and ArrangeLayers stays silent even
    // though NorthSea does not exist.
    globe.AcceptNoLand();
    EXPECT_FALSE(globe.IsOnLand(Deg(9, 56)));
    EXPECT_FALSE(globe.IsOnLandOrCoast(Deg(9, 56)));
    EXPECT_FALSE(globe.NoLandFlag());
    THeadlessMessages messages(nullptr);
    globe.ArrangeLayers(false, messages);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();

    // The next chart's lack of land is news again.
    globe.ClearLayers();
    // ClearLayers drops that acceptance, so the next land query raises the flag again.
    EXPECT_FALSE(globe.IsOnLand(Deg(9, 56)));
    EXPECT_TRUE(globe.NoLandFlag());
}

TEST(Globe, LandAndCoastLayers) {
    TGlobe globe;
    // Land covers 0 to 1 degrees of longitude, and the shoals lie just east of it, from 1 to 1.2.
    AddArea(globe.FindOrCreateLayer("Land"), Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    AddArea(globe.FindOrCreateLayer("Shoals"), Ring({{1, 0}, {1.2, 0}, {1.2, 1}, {1, 1}}));
    ASSERT_TRUE(globe.SetLandLayer(1, "Land"));
    const TGeoPos onLand = Deg(0.5, 0.5);
    const TGeoPos onShoal = Deg(1.1, 0.5);
    const TGeoPos atSea = Deg(2, 0.5);
    EXPECT_TRUE(globe.IsOnLand(onLand));
    EXPECT_FALSE(globe.IsOnLandOrCoast(onShoal)) << "no land layer 2 yet";
    ASSERT_TRUE(globe.SetLandLayer(2, "Shoals"));
    EXPECT_FALSE(globe.IsOnLand(onShoal));
    EXPECT_TRUE(globe.IsOnLandOrCoast(onShoal));
    // IsBlocked counts the coast by default, but TLandRule::LandOnly counts land alone.
    EXPECT_TRUE(globe.IsBlocked(onShoal, std::nullopt));
    EXPECT_FALSE(globe.IsBlocked(onShoal, std::nullopt, TLandRule::LandOnly));
    EXPECT_FALSE(globe.IsBlocked(atSea, std::nullopt));
    EXPECT_FALSE(globe.NoLandFlag());

    int asked = 0;
    // The minefield test is asked once for the sea point, with no side, and blocks only that exact
    // point.
    globe.SetMinefieldTest([&](const TGeoPos& p, TMineSide side) {
        ++asked;
        EXPECT_FALSE(side.has_value());
        return p == atSea;
    });
    EXPECT_TRUE(globe.IsBlocked(atSea, std::nullopt));
    EXPECT_EQ(1, asked);

    // Removing a layer clears the land layer that pointed at it.
    globe.RemoveLayer(globe.FindLayer("Land"));
    // RemoveLayer clears land layer 1, so land queries then find no land and raise the flag.
    EXPECT_EQ(nullptr, globe.LandLayer(1));
    EXPECT_FALSE(globe.IsOnLand(onLand));
    EXPECT_TRUE(globe.NoLandFlag());
}

TEST(Globe, LandTestFollowsChangesToTheLayer) {
    TGlobe globe;
    TGlobeLayer& land = globe.FindOrCreateLayer("Land");
    // The land index follows objects that are added, moved or hidden, without setting the land
    // layer again.
    globe.SetLandLayer(1, &land);
    EXPECT_FALSE(globe.IsOnLand(Deg(0.5, 0.5)));
    TGeoDataObject& island = AddArea(land, Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_TRUE(globe.IsOnLand(Deg(0.5, 0.5))) << "a new object is indexed";
    island.MoveTo(Deg(10.5, 10.5));
    EXPECT_FALSE(globe.IsOnLand(Deg(0.5, 0.5)));
    EXPECT_TRUE(globe.IsOnLand(Deg(10.5, 10.5))) << "a moved object is indexed where it went";
    island.SetHidden(true);
    EXPECT_FALSE(globe.IsOnLand(Deg(10.5, 10.5)));
}

TEST(Globe, RandomPointNearDrawsCourseThenDistance) {
    const TGeoPos p = Deg(3, 56);
    // The first scripted draw is the course, 90; the second, 500, lands the point at 1,500 yards
    // with a maximum of 2,000 and a minimum of 1,000.
    TScriptedRandom random({90, 500});
    const TGeoPos q = RandomPointNear(p, 2'000, 1'000, random);
    EXPECT_EQ(2, random.DrawCount());
    EXPECT_EQ(90, BearingBetween(p, q));
    EXPECT_NEAR(1'500.0, RangeYards(p, q), 1.0);
    // The distance never passes the maximum, even when the minimum is larger.
    TScriptedRandom again({0, 0});
    // A maximum of 800 below the minimum of 1,000 still caps the distance at 800.
    EXPECT_NEAR(800.0, RangeYards(p, RandomPointNear(p, 800, 1'000, again)), 1.0);
}

TEST(Globe, RandomFreePointNearGivesUpOnTheStartAfter1001BlockedDraws) {
    TGlobe globe;
    globe.FindOrCreateLayer("Land");
    // The land layer is set but empty, so only the minefield test blocks.
    globe.SetLandLayer(1, "Land");
    const TGeoPos start = Deg(3, 56);
    std::vector<double> ranges;
    globe.SetMinefieldTest([&](const TGeoPos& p, TMineSide) {
        ranges.push_back(RangeYards(start, p));
        return true; // every draw is blocked
    });
    // Courses 0; distances as far as each draw may go (the script clamps to n - 1).
    auto random = TScriptedRandom::Repeating({0, 1'000'000'000});
    // When all 1,001 draws are blocked, the start itself comes back.
    EXPECT_EQ(start, RandomFreePointNear(globe, start, 1'000, 100, std::nullopt, random));
    ASSERT_EQ(1001u, ranges.size());
    EXPECT_NEAR(999.0, ranges[0], 1.0);
    EXPECT_NEAR(999.0, ranges[399], 1.0);
    // The reach grows with the count of failures: 1,000 yards for the first 400 draws, then 2,000,
    // 5,000 from the 601st, 10,000 from the 801st, and 20,000 from the 901st to the last.
    EXPECT_NEAR(1'999.0, ranges[400], 1.0) << "twice as far after the 400th failure";
    EXPECT_NEAR(4'999.0, ranges[600], 1.0);
    EXPECT_NEAR(9'999.0, ranges[800], 1.0);
    EXPECT_NEAR(19'999.0, ranges[900], 1.0);
    EXPECT_NEAR(19'999.0, ranges[1000], 1.0);
}

TEST(Globe, RandomFreePointNearAvoidsLand) {
    TGlobe globe;
    // The land box reaches 0.1 degree around the start, so the start itself is on land and can
    // never be an answer here.
    AddArea(globe.FindOrCreateLayer("Land"),
            Ring({{2.9, 55.9}, {3.1, 55.9}, {3.1, 56.1}, {2.9, 56.1}}));
    globe.SetLandLayer(1, "Land");
    // A fixed seed keeps the 50 draws the same on every run.
    TRandomGenerator random(42);
    const TGeoPos start = Deg(3, 56);
    for (int i = 0; i < 50; ++i) {
        const TGeoPos q = RandomFreePointNear(globe, start, 20'000, 0, std::nullopt, random);
        EXPECT_FALSE(globe.IsOnLand(q));
        EXPECT_NE(start, q);
    }
}

TEST(Location, PresentersBySizeClassAndLabelSide) {
    TGlobe globe;
    THeadlessMessages messages(nullptr);
    // Without a LocationLayer there is no presenter, and the one message says so.
    EXPECT_FALSE(LocationPresenter(globe, 2, true, false, messages).has_value());
    EXPECT_EQ(std::vector<std::string>{"Error finding location layer!"}, messages.Texts());
    TGlobeLayer& locations = globe.FindOrCreateLayer("LocationLayer");
    // Size class 2 with the label on the right gives the medium presenter: 3,000 points, titles
    // aligned right.
    const TGlobePresenter* medium =
        locations.PresenterByID(*LocationPresenter(globe, 2, true, false, messages));
    EXPECT_EQ("Medium Right", medium->Name);
    EXPECT_EQ(3000, medium->pointSize);
    EXPECT_EQ(taRight, medium->titleAlignment);
    const TGlobePresenter* odd =
        locations.PresenterByID(*LocationPresenter(globe, 9, false, false, messages));
    EXPECT_EQ("Small Left", odd->Name);
    EXPECT_EQ(150, odd->pointSize) << "an unknown class is named Small but drawn at label size";
}

TEST(Globe, OpenWaterIsPromisedOnlyWithNothingInReach) {
    TGlobe globe;
    AddArea(globe.FindOrCreateLayer("Land"), Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    AddArea(globe.FindOrCreateLayer("Shoals"), Ring({{5, 0}, {6, 0}, {6, 1}, {5, 1}}));
    const TGeoPos atSea = Deg(3, 0.5);
    // Without a land layer, no promise of open water is ever given.
    EXPECT_FALSE(globe.IsClearAround(atSea, 3'000.0, std::nullopt)) << "no land layer: no promise";
    ASSERT_TRUE(globe.SetLandLayer(1, "Land"));
    ASSERT_TRUE(globe.SetLandLayer(2, "Shoals"));
    EXPECT_TRUE(globe.IsClearAround(atSea, 3'000.0, std::nullopt));
    // The land is 2 degrees of longitude away near the equator: about 243,000 yards.
    EXPECT_TRUE(globe.IsClearAround(atSea, 220'000.0, std::nullopt, TLandRule::LandOnly));
    EXPECT_FALSE(globe.IsClearAround(atSea, 250'000.0, std::nullopt, TLandRule::LandOnly));
    // The shoals start at 5 degrees, inside 3,000 yards of 4.99, so only LandOnly finds clear
    // water there.
    EXPECT_FALSE(globe.IsClearAround(Deg(4.99, 0.5), 3'000.0, std::nullopt))
        << "the coast layer counts";
    EXPECT_TRUE(globe.IsClearAround(Deg(4.99, 0.5), 3'000.0, std::nullopt, TLandRule::LandOnly));
    EXPECT_FALSE(globe.IsClearAround(Deg(179.99, 0.5), 3'000.0, std::nullopt))
        << "no promise across the 180th meridian";
    EXPECT_FALSE(globe.IsClearAround(Deg(3, 85), 3'000.0, std::nullopt)) << "nor near a pole";

    // A minefield test without its area test leaves every box in doubt; with it, only the
    // boxes it may reach.
    globe.SetMinefieldTest([](const TGeoPos&, TMineSide) { return false; });
    EXPECT_FALSE(globe.IsClearAround(atSea, 3'000.0, std::nullopt));
    TGeoRect asked;
    // This area test finds a field only in boxes that span longitude 3.2; the box it is asked
    // about contains the point.
    globe.SetMinefieldTest([](const TGeoPos&, TMineSide) { return false; },
                           [&](const TGeoRect& box, TMineSide) {
                               asked = box;
                               return box.left < Deg(3.2, 0).lon && box.Right() > Deg(3.2, 0).lon;
                           });
    EXPECT_TRUE(globe.IsClearAround(atSea, 3'000.0, std::nullopt));
    EXPECT_TRUE(asked.StrictlyContains(atSea.lon, atSea.lat));
    // At 3,000 yards the box stays short of 3.2, about 24,000 yards away, but at 30,000 yards it
    // reaches it.
    EXPECT_FALSE(globe.IsClearAround(atSea, 30'000.0, std::nullopt)) << "a field 0.2 degrees away";
}

// A ship keeps the land-free box it was last found in: walking towards the coast, away from it
// and back, sub-step by sub-step, it must get the very answers of the test that keeps nothing,
// including after the land layers change under it.
TEST(Globe, AKeptLandFreeBoxGivesTheAnswersOfTheFullTest) {
    TGlobe globe;
    AddArea(globe.FindOrCreateLayer("Land"), Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    AddArea(globe.FindOrCreateLayer("Shoals"), Ring({{5, 0}, {6, 0}, {6, 1}, {5, 1}}));
    ASSERT_TRUE(globe.SetLandLayer(1, "Land"));
    ASSERT_TRUE(globe.SetLandLayer(2, "Shoals"));
    TGlobe::TLandFreeBox kept;
    int clear = 0;
    int notClear = 0;
    // Each walk checks 401 evenly spaced points at latitude 0.5 and compares the kept-box answer
    // with the full one.
    const auto walk = [&](double fromLon, double toLon) {
        const int steps = 400;
        for (int i = 0; i <= steps; ++i) {
            const TGeoPos p = Deg(fromLon + (toLon - fromLon) * i / steps, 0.5);
            const bool full = globe.IsClearAround(p, 3'000.0, std::nullopt, TLandRule::LandOrCoast);
            EXPECT_EQ(full,
                      globe.IsClearAround(p, 3'000.0, std::nullopt, TLandRule::LandOrCoast, kept))
                << p.lon;
            (full ? clear : notClear) += 1;
        }
    };
    walk(1.01, 4.99);
    walk(4.99, 1.01);
    // Rocks become the coast layer right beside where the box was kept: it is not trusted.
    walk(2.95, 3.0);
    AddArea(globe.FindOrCreateLayer("Rocks"),
            Ring({{3.02, 0.4}, {3.03, 0.4}, {3.03, 0.6}, {3.02, 0.6}}));
    ASSERT_TRUE(globe.SetLandLayer(2, "Rocks"));
    walk(3.0, 2.99);
    // Both counts must be nonzero, so the walks met clear and blocked answers alike.
    EXPECT_GT(clear, 0);
    EXPECT_GT(notClear, 0);
}
