// Every thing of the battle lists its fields once, and whatever writes the battle down walks
// that list: a member added to a thing and forgotten in its list would be missing from the
// state text, the regression records and the saved game without a word. These tests lay the
// listed fields over the memory of each thing and find the bytes no listed field covers; only
// the padding the compiler puts between fields may remain.

#include "campaign/Minefield.h"
#include "campaign/SearchArea.h"
#include "campaign/Submarine.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Fields.h"
#include "engine/BattleState.h"
#include "engine/entities/Objective.h"
#include "engine/entities/Report.h"
#include "engine/entities/Side.h"
#include "engine/entities/SmokeFloat.h"
#include "engine/entities/Torpedo.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

using namespace tarnwake;
namespace tw = tarnwake::testing;

namespace {

struct TPlacedField {
    std::string name;
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t align = 1;
};

// Where each listed field of one thing lies in it, whatever its kind of listing.
class TLayoutVisitor : public core::TFieldWalker {
public:
    explicit TLayoutVisitor(const void* thing) : base_(static_cast<const char*>(thing)) {}

    template <typename T> void operator()(const char* name, T& field) { Place(name, field); }
    template <typename T> void Ref(const char* name, T& field) { Place(name, field); }
    template <typename T> void Recall(const char* name, T& field) { Place(name, field); }
    template <typename T> void Memo(const char* name, T& field) { Place(name, field); }
    template <typename T> void Outside(const char* name, T& field) { Place(name, field); }
    template <typename T> void Part(const char* name, T& field) { Place(name, field); }

    std::vector<TPlacedField> fields;

private:
    template <typename T> void Place(const char* name, T& field) {
        const char* at = reinterpret_cast<const char*>(&field);
        fields.push_back({name, static_cast<std::size_t>(at - base_), sizeof(T), alignof(T)});
    }
    const char* base_;
};

// The bytes of `thing` that no listed field covers and that are more than the padding before
// the next field (or at the end) could be: "after <field>: <n> bytes" for each such gap. A
// polymorphic thing begins with its table pointer.
template <typename T> std::vector<std::string> Unlisted(T& thing) {
    TLayoutVisitor layout(&thing);
    T::Fields(thing, layout);
    std::vector<TPlacedField> fields = layout.fields;
    std::sort(fields.begin(), fields.end(),
              [](const TPlacedField& a, const TPlacedField& b) { return a.offset < b.offset; });
    std::vector<std::string> gaps;
    std::size_t covered = std::is_polymorphic_v<T> ? sizeof(void*) : 0;
    std::string previous = "the start";
    const auto gap = [&](std::size_t until, std::size_t align) {
        if (until > covered && until - covered >= align) {
            gaps.push_back("after " + previous + ": " + std::to_string(until - covered) + " bytes");
        }
    };
    for (const TPlacedField& field : fields) {
        if (field.offset + field.size > sizeof(T)) {
            gaps.push_back(field.name + " lies outside the thing");
        }
        gap(field.offset, field.align);
        if (field.offset + field.size > covered) {
            covered = field.offset + field.size;
            previous = field.name;
        }
    }
    gap(sizeof(T), alignof(T));
    return gaps;
}

template <typename T> void ExpectAllListed(T& thing, const char* what) {
    EXPECT_EQ(std::vector<std::string>{}, Unlisted(thing)) << what << " has unlisted members";
}

} // namespace

TEST(FieldLists, EveryMemberOfEveryThingIsListed) {
    tw::TTestWorld t;
    combat::TDivision& division = t.AddDivision("Lion", 0, 90, 20, 1);
    ExpectAllListed(*t.world.Ships.front(), "TFightingShip");
    ExpectAllListed(division, "TDivision");
    combat::TForce force("Battlecruiser Fleet", core::sideFirst);
    ExpectAllListed(force, "TForce");
    ExpectAllListed(t.world, "TBattleState");

    combat::TRescue rescue;
    combat::TFightingShip::TSmokePoint smoke;
    combat::TFightingShip::THitMark mark;
    designs::TFightingTurret turret;
    designs::TFightingTorpedoMount mount;
    designs::TTorpedoType torpedoType;
    combat::TSplash splash;
    engine::TBattleState::TFireLine fireLine;
    engine::TLogSettings log;
    engine::TRuleSettings rules;
    engine::TEnvironmentState environment;
    engine::TSide side;
    ExpectAllListed(rescue, "TRescue");
    ExpectAllListed(smoke, "TSmokePoint");
    ExpectAllListed(mark, "THitMark");
    ExpectAllListed(turret, "TFightingTurret");
    ExpectAllListed(mount, "TFightingTorpedoMount");
    ExpectAllListed(torpedoType, "TTorpedoType");
    ExpectAllListed(splash, "TSplash");
    ExpectAllListed(fireLine, "TFireLine");
    ExpectAllListed(log, "TLogSettings");
    ExpectAllListed(rules, "TRuleSettings");
    ExpectAllListed(environment, "TEnvironmentState");
    ExpectAllListed(side, "TSide");
}

TEST(FieldLists, EveryOtherThingOfTheBattleIsListed) {
    engine::TObjectiveCondition objective;
    engine::TReport report;
    engine::TTorpedo torpedo(map::TGeoPos{});
    engine::TSmokeFloat smokeFloat(map::TGeoPos{}, 1);
    campaign::TMinefield minefield;
    campaign::TSearchArea searchArea;
    campaign::TSubmarine submarine;
    ExpectAllListed(objective, "TObjectiveCondition");
    ExpectAllListed(report, "TReport");
    ExpectAllListed(torpedo, "TTorpedo");
    ExpectAllListed(smokeFloat, "TSmokeFloat");
    ExpectAllListed(minefield, "TMinefield");
    ExpectAllListed(searchArea, "TSearchArea");
    ExpectAllListed(submarine, "TSubmarine");
}

// The check itself finds a member left out of a list and lets padding pass. (A member small
// enough to hide where padding could be, a bool among bools, escapes it.)
namespace {
struct TForgotten {
    int Listed = 0;
    bool Forgotten = false;
    int AlsoListed = 0;
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Listed", s.Listed);
        v("AlsoListed", s.AlsoListed);
    }
};
struct TPadded {
    bool Small = false;
    double Big = 0.0;
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Small", s.Small);
        v.Memo("Big", s.Big);
    }
};
} // namespace

TEST(FieldLists, AForgottenMemberIsFoundAndPaddingIsNot) {
    TForgotten forgotten;
    EXPECT_EQ(std::vector<std::string>{"after Listed: 4 bytes"}, Unlisted(forgotten));
    TPadded padded;
    EXPECT_EQ(std::vector<std::string>{}, Unlisted(padded));
}
