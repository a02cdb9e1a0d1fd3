#pragma once

#include "map/GeoDataObject.h"

#include <optional>
#include <string>

namespace tarnwake::core {
class IMessages;
}

namespace tarnwake::map {

class TGlobe;

// A named place of the scenario on the location layer: a base, a port or a labelled point.
// The object's stored point is the place itself; its title is the name shown on the chart.
class TLocation : public TGeoDataObject {
public:
    explicit TLocation(TGlobeLayer* layer) : TGeoDataObject(layer) {}

    int Size = 99;           // size class x 10 + label side
    TGeoPos EntryPoint;      // where ships enter or leave; (0, 0): the place itself
    TGeoPos ExitNavPoint;    // the navigation point outside the entrance
    TGeoPos ForceStartPoint; // where forces sailing from here start
    int Capacity = 0;
    int BaseValue = -1; // -1: not a base
    bool LabelOnly = false;
    bool SubmarineBase = false;
    int BaseGroup = 0;
};

// The style a place is drawn in on the chart's "LocationLayer", by its size class (0 label,
// 1 small ... 6 the largest) with its name on the right or the left: "Small Right", "EELarge
// Left" ... A label-only place has no point, a grey pen and an italic grey title. Made once
// per name in the layer; nothing when the chart has no location layer (reported: "Error
// finding location layer!").
std::optional<int> LocationPresenter(TGlobe& globe, int sizeClass, bool labelRight, bool labelOnly,
                                     core::IMessages& messages);

} // namespace tarnwake::map
