#include "designs/Turret.h"

#include "core/Messages.h"

namespace tarnwake::designs {

namespace {

// An arc of relative bearings, open at both ends, running clockwise from `From` to `To` (across
// the bow when `To` is the smaller); an arc from a bearing to itself holds none.
struct TArc {
    int From = 0;
    int To = 0;

    constexpr bool Holds(int r) const {
        return From < To ? From < r && r < To : From > To && (r > From || r < To);
    }
};

// Where the turret stands, where it bears, and where it rests when it does not bear. A wing
// turret of a ship built to fire across the deck bears on the far side too.
struct TTurretPosition {
    char Pos; // the design file's letter
    const char* Name;
    TArc Arc;
    TArc SecondArc; // turrets amidships bear on either beam
    TArc CrossDeck; // the far side, with cross-deck fire
    int Rest;       // relative bearing
    int RestNoGuns; // of a gunless turret (a shield) at the position
};

constexpr TTurretPosition kTurretPositions[] = {
    {'1', "Port forward", {225, 45}, {}, {}, 0, 0},
    {'2', "Stbd forward", {315, 135}, {}, {}, 0, 0},
    {'3', "Port aft", {135, 315}, {}, {}, 180, 180},
    {'4', "Stbd aft", {45, 225}, {}, {}, 180, 180},
    {'5', "", {210, 330}, {}, {}, 350, 350},
    {'6', "", {30, 150}, {}, {}, 10, 10},
    {'7', "", {210, 330}, {}, {}, 190, 190},
    {'8', "", {30, 150}, {}, {}, 170, 170},
    {'A', "Forward", {225, 135}, {}, {}, 0, 0},
    {'B', "Forward superimposed", {225, 135}, {}, {}, 0, 0},
    {'C', "Forward midships", {45, 135}, {225, 315}, {}, 180, 180},
    {'D', "Port forward wing", {225, 340}, {}, {}, 0, 0},
    {'E', "Starboard forward wing", {20, 145}, {}, {}, 0, 0},
    {'F', "Port wing", {210, 335}, {}, {55, 125}, 0, 0},
    {'G', "Starboard wing", {25, 150}, {}, {235, 305}, 0, 0},
    {'H', "Port midships wing", {210, 330}, {}, {}, 0, 350},
    {'I', "Starboard midships wing", {30, 150}, {}, {}, 0, 10},
    {'J', "Port wing", {205, 330}, {}, {55, 125}, 180, 180},
    {'K', "Starboard wing", {30, 155}, {}, {235, 305}, 180, 180},
    {'L', "Forward midships", {30, 150}, {}, {}, 0, 0},
    {'Q', "Midships", {45, 135}, {225, 315}, {}, 180, 180},
    {'R', "Midships aft", {45, 135}, {225, 315}, {}, 180, 180},
    {'S', "Port aft wing", {200, 325}, {}, {}, 180, 180},
    {'T', "Starboard aft wing", {35, 160}, {}, {}, 180, 180},
    {'V', "Midships aft superimposed", {45, 315}, {}, {}, 180, 180},
    {'W', "Midships aft", {45, 135}, {225, 315}, {}, 180, 180},
    {'X', "Aft superimposed", {45, 315}, {}, {}, 180, 180},
    {'Y', "Aft", {45, 315}, {}, {}, 180, 180},
};

const TTurretPosition* FindTurretPosition(char pos) {
    for (const TTurretPosition& position : kTurretPositions) {
        if (position.Pos == pos) {
            return &position;
        }
    }
    return nullptr;
}

// Where a torpedo mount stands, where its tubes bear and whether they lie below the waterline.
struct TMountPosition {
    char Pos; // the design file's letter
    const char* Name;
    TArc Arc;
    TArc SecondArc; // swivel mounts amidships bear on either beam
    bool Submerged;
};

constexpr TMountPosition kMountPositions[] = {
    {'A', "Forward (sub)", {330, 30}, {}, true},
    {'B', "Forward", {325, 35}, {}, false},
    {'F', "Port broadside (sub)", {240, 300}, {}, true},
    {'L', "Port broadside (sub)", {240, 300}, {}, true},
    {'G', "Starboard broadside (sub)", {60, 120}, {}, true},
    {'M', "Starboard broadside (sub)", {60, 120}, {}, true},
    {'H', "Port broadside swivel mount", {225, 315}, {}, false},
    {'J', "Port broadside swivel mount", {225, 315}, {}, false},
    {'I', "Starboard broadside swivel mount", {45, 135}, {}, false},
    {'K', "Starboard broadside swivel mount", {45, 135}, {}, false},
    {'P', "Midships swivel mount", {45, 135}, {225, 315}, false},
    {'Q', "Midships swivel mount", {45, 135}, {225, 315}, false},
    {'R', "Midships swivel mount", {45, 135}, {225, 315}, false},
    {'U', "Midships swivel mount", {45, 135}, {225, 315}, false},
    {'V', "Midships swivel mount", {45, 135}, {225, 315}, false},
    {'Y', "Aft (sub)", {150, 210}, {}, true},
};

const TMountPosition* FindMountPosition(char pos) {
    for (const TMountPosition& position : kMountPositions) {
        if (position.Pos == pos) {
            return &position;
        }
    }
    return nullptr;
}

} // namespace

bool IsLegalTurretPosition(char pos) {
    return FindTurretPosition(pos) != nullptr;
}

bool TurretBears(char pos, int r, bool cdf, core::IMessages& messages) {
    const TTurretPosition* position = FindTurretPosition(pos);
    if (position == nullptr) {
        messages.Warn(std::string("Warning! Illegal turret position: ") + pos);
        return false;
    }
    return position->Arc.Holds(r) || position->SecondArc.Holds(r) ||
           (cdf && position->CrossDeck.Holds(r));
}

int TurretRestBearing(const TTurret& turret, core::IMessages& messages) {
    // An illegal position rests the turret on the port beam.
    constexpr int kIllegalRest = 270;
    const TTurretPosition* position = FindTurretPosition(turret.Pos);
    if (position == nullptr) {
        messages.Warn(std::string("Illegal turret position!") + turret.Pos);
        return kIllegalRest;
    }
    return turret.Guns == 0 ? position->RestNoGuns : position->Rest;
}

std::string TurretPositionName(char pos) {
    const TTurretPosition* position = FindTurretPosition(pos);
    return position != nullptr ? position->Name : "Illegal turret position!";
}

bool MountCanFire(char pos, int r) {
    const TMountPosition* position = FindMountPosition(pos);
    return position != nullptr && (position->Arc.Holds(r) || position->SecondArc.Holds(r));
}

bool MountIsSubmerged(char pos) {
    const TMountPosition* position = FindMountPosition(pos);
    return position != nullptr && position->Submerged;
}

std::string MountPositionName(char pos) {
    const TMountPosition* position = FindMountPosition(pos);
    return position != nullptr ? position->Name : std::string("Illegal mount designation: ") + pos;
}

} // namespace tarnwake::designs
