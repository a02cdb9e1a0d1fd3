// What a thing refers to is marked in its list of fields, and one walker clears the references
// to a thing that has left the game: these tests lay the walker over small things of their own,
// with references of each form (a single id, a list of ids, an array, a thing inside a thing, a
// pointer not yet made an id), so that a reference added to a thing of the battle is cleared
// the same way without a word written for it where ships sink or divisions go.

#include "core/References.h"
#include "core/EntityId.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace tarnwake;

namespace {

using TShipId = core::TEntityId<struct TTestShipTag>;
using TDivisionId = core::TEntityId<struct TTestDivisionTag>;

struct TShip {
    TShipId Id;
};

struct TEscort {
    TShipId Escorted;
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v.Ref("Escorted", s.Escorted);
    }
};

struct TConvoy {
    TShipId Commodore;
    std::vector<TShipId> Ships;
    std::array<TShipId, 2> Pickets{};
    TShipId LastSighted; // remembered, never followed
    TShipId LostShip;    // a record: which ship was lost first
    TDivisionId Cover;   // another kind of thing, though its number may be the same
    const TShip* Straggler = nullptr;
    std::vector<TEscort> Escorts;
    int Speed = 0;

    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v.Ref("Commodore", s.Commodore);
        v.Ref("Ships", s.Ships);
        v.Ref("FirstPicket", s.Pickets[0]);
        v.Ref("SecondPicket", s.Pickets[1]);
        v.Recall("LastSighted", s.LastSighted);
        v("LostShip", s.LostShip);
        v.Ref("Cover", s.Cover);
        v.Ref("Straggler", s.Straggler);
        v("Escorts", s.Escorts);
        v("Speed", s.Speed);
    }
};

constexpr int kGone = 7;
constexpr int kOther = 3;

TConvoy ConvoyNaming(const TShip& gone, const TShip& other) {
    TConvoy convoy;
    convoy.Commodore = gone.Id;
    convoy.Ships = {other.Id, gone.Id, TShipId(9), gone.Id};
    convoy.Pickets = {gone.Id, other.Id};
    convoy.LastSighted = gone.Id;
    convoy.LostShip = gone.Id;
    convoy.Cover = TDivisionId(kGone);
    convoy.Straggler = &gone;
    convoy.Escorts = {{gone.Id}, {other.Id}};
    convoy.Speed = kGone;
    return convoy;
}

} // namespace

TEST(References, EveryReferenceToTheGoneThingIsClearedAndNothingElse) {
    const TShip gone{TShipId(kGone)};
    const TShip other{TShipId(kOther)};
    TConvoy convoy = ConvoyNaming(gone, other);

    core::TReferenceClearer<TShip> clearer(gone);
    TConvoy::Fields(convoy, clearer);

    EXPECT_FALSE(convoy.Commodore);
    // Out of the list, the others in their order.
    EXPECT_EQ((std::vector<TShipId>{other.Id, TShipId(9)}), convoy.Ships);
    EXPECT_FALSE(convoy.Pickets[0]);
    EXPECT_EQ(other.Id, convoy.Pickets[1]);
    EXPECT_FALSE(convoy.LastSighted);
    EXPECT_EQ(nullptr, convoy.Straggler);
    ASSERT_EQ(2u, convoy.Escorts.size());
    EXPECT_FALSE(convoy.Escorts[0].Escorted) << "a reference inside a thing of the thing";
    EXPECT_EQ(other.Id, convoy.Escorts[1].Escorted);
    // What is no reference, and a reference to another kind of thing, stay.
    EXPECT_EQ(gone.Id, convoy.LostShip);
    EXPECT_EQ(TDivisionId(kGone), convoy.Cover);
    EXPECT_EQ(kGone, convoy.Speed);
}

TEST(References, AThingThatGoesDropsWhatItRefersToAndKeepsWhatItRecalls) {
    const TShip gone{TShipId(kGone)};
    const TShip other{TShipId(kOther)};
    TConvoy convoy = ConvoyNaming(gone, other);

    core::DropReferences(convoy);

    EXPECT_FALSE(convoy.Commodore);
    EXPECT_TRUE(convoy.Ships.empty());
    EXPECT_FALSE(convoy.Pickets[0]);
    EXPECT_FALSE(convoy.Pickets[1]);
    EXPECT_FALSE(convoy.Cover);
    EXPECT_EQ(nullptr, convoy.Straggler);
    EXPECT_FALSE(convoy.Escorts[1].Escorted);
    EXPECT_EQ(gone.Id, convoy.LastSighted);
    EXPECT_EQ(gone.Id, convoy.LostShip);
    EXPECT_EQ(kGone, convoy.Speed);
}
