/*
 * Shows the battle on an orthographic globe in a Qt widget and turns mouse, wheel and key input
 * into view changes and signals. The view is a centre and an altitude, and UpdateProjection
 * derives the projection from them and the widget size. It rebuilds the projection, bumps the
 * cache's view generation and recomputes the view box only when one of those three has changed, so
 * every method that needs the projection calls it first. Painting syncs the chart scene to the
 * battle and draws the chart's layers bottom to top, each with the scene's marker layer of the
 * same name over it, and it puts the shading, rings and fire under the ship layer and the ships
 * and flags over it. Ship and flag picking use that same projection.
 */
#include "ui/ChartView.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "engine/SideView.h"
#include "map/Geometry.h"
#include "map/Globe.h"
#include "map/GlobeLayer.h"
#include "map/GlobeUnits.h"
#include "ui/ChartPainter.h"
#include "ui/ChartScene.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnwake::ui {

namespace {
// Where the chart looks before a world is shown.
constexpr map::TGeoPos kDefaultCentre{static_cast<std::int32_t>(4 * map::kGlobeUnitsPerDegree),
                                      static_cast<std::int32_t>(56 * map::kGlobeUnitsPerDegree), 0};
// The weather whose sea colour the empty chart shows ("Clear").
constexpr int kFairWeather = 2;
// Room round the text of an empty chart.
const QMargins kNoWorldMargins(40, 40, 40, 40);
} // namespace

TChartView::TChartView(QWidget* parent)
    : QWidget(parent), cache_(std::make_unique<TChartCache>()),
      scene_(std::make_unique<TChartScene>()) {
    setObjectName("chart");
    setMinimumSize(320, 240);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The status bar follows the cursor.
    setMouseTracking(true);
    centre_ = kDefaultCentre;
}

TChartView::~TChartView() = default;

// Every call, even with the same battle, drops the selection, the marked point, the markers and
// the cache. Only a different non-null battle moves the view: to the chart's opening centre and
// zoom, or to the whole chart when the zoom is not positive. The zoom is clamped below
// kMaxAltitude because SetAltitude refuses that value itself.
void TChartView::SetWorld(const engine::TBattleState* world) {
    // The same battle shown again keeps the view the player has.
    const bool another = world != world_;
    world_ = world;
    selectedDivision_ = nullptr;
    markedPoint_.reset();
    scene_->Clear();
    InvalidateCache();
    if (world_ != nullptr && another) {
        const map::TGlobe& chart = world_->Chart;
        centre_ = chart.OpeningCentre;
        if (chart.OpeningZoom > 0.0) {
            altitude_ = std::clamp(chart.OpeningZoom * map::kGlobeUnitsPerNauticalMile,
                                   kMinAltitude, kMaxAltitude - 1.0);
        } else {
            ShowWholeChart();
        }
    }
    ViewMoved();
}

void TChartView::SetShipNameMode(TShipNameMode mode) {
    shipNames_ = mode;
    update();
}

void TChartView::SetRangeRings(const TRangeRings& rings) {
    rings_ = rings;
    update();
}

void TChartView::SetMarkedPoint(const std::optional<map::TGeoPos>& point) {
    markedPoint_ = point;
    update();
}

void TChartView::SetColours(const TChartColours& colours) {
    colours_ = colours;
    update();
}

void TChartView::SetShowDivisionNames(bool show) {
    showDivisionNames_ = show;
    update();
}

void TChartView::SetShowFireLines(bool show) {
    showFireLines_ = show;
    update();
}

void TChartView::SetShowAllObjectives(bool show) {
    showAllObjectives_ = show;
    update();
}

// Syncs first so callers see markers that match the battle as the player's side sees it; with no
// world the markers are left as they are.
const TChartScene& TChartView::Scene() {
    if (world_ != nullptr) {
        scene_->Sync(*world_, world_->PlayerSide, showAllObjectives_);
    }
    return *scene_;
}

void TChartView::SetShowScale(bool show) {
    showScale_ = show;
    update();
}

void TChartView::SetShowCompass(bool show) {
    showCompass_ = show;
    update();
}

void TChartView::SetSelectedDivision(const combat::TDivision* division) {
    selectedDivision_ = division;
    update();
}

// Clearing projectionSize_ makes the next UpdateProjection fail its equality check and rebuild, so
// the fresh cache gets a new view box.
void TChartView::InvalidateCache() {
    cache_ = std::make_unique<TChartCache>();
    projectionSize_ = QSize();
    update();
}

// Longitude is wrapped and latitude clamped to ±kMaxLatitude, so any input gives a usable centre;
// height is always zero.
void TChartView::SetCentre(const map::TGeoPos& centre) {
    centre_.lon = map::WrapLongitude(centre.lon);
    centre_.lat = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(centre.lat, -map::kMaxLatitude, map::kMaxLatitude));
    centre_.height = 0;
    ViewMoved();
}

// Written as negated comparisons so that a NaN altitude is refused too; anything outside
// [kMinAltitude, kMaxAltitude) returns false and leaves the view untouched.
bool TChartView::SetAltitude(double altitude) {
    if (!(altitude >= kMinAltitude) || !(altitude < kMaxAltitude)) {
        return false;
    }
    altitude_ = altitude;
    ViewMoved();
    return true;
}

// A factor that would leave the range is refused whole, not clamped, and the return value says
// whether the view changed.
bool TChartView::ZoomBy(double factor) {
    // Zooming out is applied only while the altitude stays below the largest 32-bit integer.
    return SetAltitude(altitude_ * factor);
}

// A box with negative width or height is ignored.
void TChartView::FitArea(const map::TGeoRect& area) {
    if (area.width < 0 || area.height < 0) {
        return;
    }
    const map::TGeoPos middle{map::WrapLongitude(area.left + area.width / 2),
                              static_cast<std::int32_t>(area.bottom + area.height / 2), 0};
    // The box's extent on a globe of radius one seen from above its middle.
    const TOrthographicProjection unit(middle, 1.0 / map::kGlobeRadius, 0.0, 0.0);
    // Each of the box's four edges is sampled at 25 evenly spaced points and projected from the
    // box's middle; the largest |x| and |y| become the box's half-extents on the unit globe.
    constexpr int kSamples = 24;
    double extentX = 0.0;
    double extentY = 0.0;
    for (int i = 0; i <= kSamples; ++i) {
        const double t = static_cast<double>(i) / kSamples;
        const std::int64_t lon = area.left + static_cast<std::int64_t>(t * area.width);
        const std::int64_t lat = area.bottom + static_cast<std::int64_t>(t * area.height);
        for (const map::TGeoPos& p :
             {map::TGeoPos{map::WrapLongitude(lon), static_cast<std::int32_t>(area.bottom), 0},
              map::TGeoPos{map::WrapLongitude(lon), static_cast<std::int32_t>(area.Top()), 0},
              map::TGeoPos{map::WrapLongitude(area.left), static_cast<std::int32_t>(lat), 0},
              map::TGeoPos{map::WrapLongitude(area.Right()), static_cast<std::int32_t>(lat), 0}}) {
            const TScreenPoint s = unit.Project(p);
            extentX = std::max(extentX, std::abs(s.x));
            extentY = std::max(extentY, std::abs(s.y));
        }
    }
    centre_ = middle;
    const QSize view = size();
    const double shorter = std::min(view.width(), view.height());
    constexpr double kMargin = 1.04;
    // The pixels per radian that fit the box, turned into the altitude that gives them.
    const double fitX = extentX > 0.0 ? view.width() / 2.0 / (extentX * kMargin) : 0.0;
    const double fitY = extentY > 0.0 ? view.height() / 2.0 / (extentY * kMargin) : 0.0;
    double pixelsPerRadian = 0.0;
    // When one extent is zero only the other limits the fit; when both are zero the altitude stays
    // as it was and only the centre moves.
    if (fitX > 0.0 && fitY > 0.0) {
        pixelsPerRadian = std::min(fitX, fitY);
    } else {
        pixelsPerRadian = std::max(fitX, fitY);
    }
    if (pixelsPerRadian > 0.0) {
        // UpdateProjection draws shorter / altitude pixels per globe unit, which is
        // shorter·kGlobeRadius/altitude pixels per radian; solving that for altitude gives this
        // value, then it is clamped below kMaxAltitude.
        altitude_ = std::clamp(shorter * map::kGlobeRadius / pixelsPerRadian, kMinAltitude,
                               kMaxAltitude - 1.0);
    }
    ViewMoved();
}

// Fits the view to the union of the bounding boxes of every shown object with at least one chain.
// Only the visible chart layers other than the ship layer and land layer 3 count, together with
// the scene's markers for those layers. Syncing first makes sure the marker layers exist and their
// hidden flags are current.
void TChartView::ShowWholeChart() {
    if (world_ == nullptr) {
        return;
    }
    const map::TGlobe& chart = world_->Chart;
    scene_->Sync(*world_, world_->PlayerSide, showAllObjectives_);
    bool any = false;
    std::int64_t left = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    std::int64_t top = 0;
    std::vector<const map::TGlobeLayer*> layers;
    for (int i = 0; i < chart.LayerCount(); ++i) {
        const map::TGlobeLayer& layer = chart.Layer(i);
        if (!layer.Visible || layer.Name() == TChartScene::kShipLayer ||
            &layer == chart.LandLayer(3)) {
            continue;
        }
        layers.push_back(&layer);
        if (const map::TGlobeLayer* markers = scene_->LayerFor(layer.Name())) {
            layers.push_back(markers);
        }
    }
    for (const map::TGlobeLayer* layer : layers) {
        for (const map::TGeoDataObject* object : layer->Objects()) {
            if (object->Hidden() || object->ChainCount() == 0) {
                continue;
            }
            const map::TGeoRect& r = object->BoundingRect();
            if (!any) {
                left = r.left;
                right = r.Right();
                bottom = r.bottom;
                top = r.Top();
                any = true;
            } else {
                left = std::min(left, r.left);
                right = std::max(right, r.Right());
                bottom = std::min(bottom, r.bottom);
                top = std::max(top, r.Top());
            }
        }
    }
    // With nothing to show, the view only refreshes.
    if (!any) {
        ViewMoved();
        return;
    }
    FitArea(map::TGeoRect{left, bottom, right - left, top - bottom});
}

void TChartView::UpdateProjection(const QSize& size) const {
    // The shorter side is kept at least one pixel so the scale never reaches zero. Example: an
    // 800×600 view at altitude 3000 gives 600/3000 = 0.2 pixels per globe unit.
    const double shorter = std::max(1, std::min(size.width(), size.height()));
    const double scale = shorter / altitude_;
    if (size == projectionSize_ && projection_.Centre() == centre_ &&
        projection_.PixelsPerGlobeUnit() == scale) {
        return;
    }
    projectionSize_ = size;
    projection_.SetCentre(centre_);
    projection_.SetScale(scale);
    projection_.SetScreenCentre(size.width() / 2.0, size.height() / 2.0);
    // The generation count and view box in the cache change only when the projection itself does.
    ++cache_->viewGeneration;
    cache_->viewBox = ComputeViewBox(projection_, QSizeF(size));
}

// Every change of centre or altitude comes through here: projection first, then the ViewChanged
// signal, then a repaint.
void TChartView::ViewMoved() {
    UpdateProjection(size());
    emit ViewChanged();
    update();
}

double TChartView::PixelsPerGlobeUnit() const {
    UpdateProjection(size());
    return projection_.PixelsPerGlobeUnit();
}

const TOrthographicProjection& TChartView::Projection() const {
    UpdateProjection(size());
    return projection_;
}

std::optional<map::TGeoPos> TChartView::PixelToPosition(const QPointF& pixel) const {
    return Projection().Unproject(pixel.x(), pixel.y());
}

std::optional<QPointF> TChartView::PositionToPixel(const map::TGeoPos& p) const {
    const TScreenPoint s = Projection().Project(p);
    if (!s.visible) {
        return std::nullopt;
    }
    return QPointF(s.x, s.y);
}

// Of the ships the player's side can see, returns the one whose centre is nearest the pixel and no
// farther than half its drawn length plus kPickPixels; null with no world or no hit.
combat::TFightingShip* TChartView::ShipAt(const QPointF& pixel) const {
    if (world_ == nullptr) {
        return nullptr;
    }
    const TOrthographicProjection& projection = Projection();
    combat::TFightingShip* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const auto& ship : world_->Ships) {
        if (!ship || !engine::VisibleTo(*world_, world_->PlayerSide, *ship)) {
            continue;
        }
        const auto frame = ShipFrame(*ship, projection);
        if (!frame) {
            continue;
        }
        const double distance = std::hypot(pixel.x() - frame->at.x(), pixel.y() - frame->at.y());
        if (distance <= frame->lengthPixels / 2 + kPickPixels && distance < bestDistance) {
            best = ship.get();
            bestDistance = distance;
        }
    }
    return best;
}

combat::TDivision* TChartView::FlagUnder(const QPointF& pixel, const QMarginsF& reach) const {
    if (world_ == nullptr) {
        return nullptr;
    }
    const TOrthographicProjection& projection = Projection();
    // The flags are drawn in list order, so the last one drawn is on top.
    for (auto it = world_->Divisions.rbegin(); it != world_->Divisions.rend(); ++it) {
        const combat::TDivision* division = it->get();
        // Flags with no colour for their side, or hidden ones, cannot be picked.
        if (division == nullptr || !FlagColour(division->Side) || FlagHidden(*world_, *division)) {
            continue;
        }
        const auto anchor = FlagAnchor(*world_, *division, projection);
        if (anchor && FlagBox(*anchor).marginsAdded(reach).contains(pixel)) {
            return it->get();
        }
    }
    return nullptr;
}

combat::TDivision* TChartView::FlagAt(const QPointF& pixel) const {
    constexpr double kFlagPickPixels = 2.0;
    return FlagUnder(pixel,
                     QMarginsF(kFlagPickPixels, kFlagPickPixels, kFlagPickPixels, kFlagPickPixels));
}

combat::TDivision* TChartView::DivisionAt(const QPointF& pixel) const {
    if (world_ == nullptr) {
        return nullptr;
    }
    // The flag and its staff down to the flagship.
    constexpr double kStaffPickPixels = 3.0;
    // The bottom margin adds the staff's length below the flag box, so a click on the staff
    // counts.
    if (combat::TDivision* division =
            FlagUnder(pixel, QMarginsF(kStaffPickPixels, kStaffPickPixels, kStaffPickPixels,
                                       kFlagStaff - kFlagHeight + kStaffPickPixels))) {
        return division;
    }
    // Otherwise the division of the ship under the pixel, or null when there is none.
    const combat::TFightingShip* ship = ShipAt(pixel);
    return ship != nullptr ? world_->DivisionOfShip(ship) : nullptr;
}

void TChartView::SetNoWorldText(const QString& text) {
    noWorldText_ = text;
    update();
}

void TChartView::PaintChart(QPainter& painter, const QSize& size) {
    UpdateProjection(size);
    // With no world, only the fair-weather sea colour and the no-world text, set in by
    // kNoWorldMargins, are drawn.
    if (world_ == nullptr) {
        painter.fillRect(QRect(QPoint(0, 0), size), ToQColor(SeaColour(colours_, kFairWeather)));
        painter.setPen(QColor(40, 60, 90));
        painter.drawText(QRect(QPoint(0, 0), size).marginsRemoved(kNoWorldMargins),
                         Qt::AlignCenter | Qt::TextWordWrap, noWorldText_);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    TChartPainter chart(painter, size, projection_, altitude_, colours_, *cache_);
    chart.KeepLayerPictures(keepLayerPictures_);
    const core::TColor sea = SeaColour(colours_, world_->Environment.Weather);
    chart.Background(sea);
    chart.GridLines(sea);

    const map::TGlobe& globe = world_->Chart;
    // The markers are synced before the layers are drawn, so each layer's markers match the
    // battle.
    scene_->Sync(*world_, world_->PlayerSide, showAllObjectives_);
    const map::TGlobeLayer* shipLayer = globe.FindLayer(TChartScene::kShipLayer);
    const map::TGlobeLayer* hiddenLand = globe.LandLayer(3);
    bool shipsDrawn = false;
    bool limitsDrawn = false;
    std::vector<const map::TGlobeLayer*> coastLayers;
    chart.PlaceFlagNames(*world_, showDivisionNames_, selectedDivision_);
    // Layer 0 is the bottom of the chart: each layer is drawn over the ones before it.
    for (int i = 0; i < globe.LayerCount(); ++i) {
        map::TGlobeLayer& layer = globe.Layer(i);
        // Hidden layers and land layer 3 are skipped; a hidden ship layer also sets shipsDrawn, so
        // no ships or flags are drawn at all.
        if (!layer.Visible || &layer == hiddenLand) {
            if (&layer == shipLayer) {
                shipsDrawn = true; // a hidden ship layer hides the ships
            }
            continue;
        }
        // The under-ship drawing goes just below the ship layer, so it covers the layers before it
        // but not the ships or the layers after.
        if (&layer == shipLayer) {
            UnderShips(chart, coastLayers);
            limitsDrawn = true;
        }
        chart.Layer(layer, &layer == PlayersLand(globe));
        // The battle's markers of the layer, over the chart's own objects of it.
        if (map::TGlobeLayer* markers = scene_->LayerFor(layer.Name())) {
            chart.Layer(*markers);
        }
        // Only land layers 1 and 2 drawn before the ship layer reach ChartLimits, since
        // coastLayers is handed over when the ship layer comes.
        if (&layer == globe.LandLayer(1) || &layer == globe.LandLayer(2)) {
            coastLayers.push_back(&layer);
        }
        if (&layer == shipLayer) {
            OverShipLayer(chart);
            shipsDrawn = true;
        }
    }
    // When the ship layer was never reached, the under-ship drawing goes over every layer; the
    // ships follow only when the chart has no ship layer at all.
    if (!limitsDrawn) {
        UnderShips(chart, coastLayers);
    }
    if (!shipsDrawn) {
        OverShipLayer(chart);
    }
    cache_->Prune();

    // The marked point, grid labels, legend, scale and compass go over everything, in this order.
    if (markedPoint_) {
        chart.MarkedPoint(*markedPoint_);
    }
    chart.GridLabels();
    chart.RingLegend(rings_);
    if (showScale_) {
        chart.ScaleBar();
    }
    if (showCompass_) {
        chart.CompassRose();
        chart.WindGauge(*world_);
    }
}

void TChartView::UnderShips(TChartPainter& chart,
                            const std::vector<const map::TGlobeLayer*>& coastLayers) {
    // The night and the chart's limits shade the sea and the coasts, under the ships, their
    // rings and the marks of the fighting.
    chart.Daylight(*world_);
    chart.ChartLimits(coastLayers);
    chart.RangeRings(*world_, rings_, selectedDivision_);
    if (showFireLines_) {
        chart.FireLines(*world_);
    }
    chart.BattleUnderShips(*world_);
}

// Ships, then the battle's marks over them, then the flags on top.
void TChartView::OverShipLayer(TChartPainter& chart) {
    chart.Ships(*world_, shipNames_);
    chart.BattleOverShips(*world_);
    chart.Flags(*world_, selectedDivision_);
}

// ---- Input ---------------------------------------------------------------------------------

void TChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintChart(painter, size());
}

void TChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateProjection(size());
    emit ViewChanged();
}

void TChartView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely horizontal scroll is ignored and so passed on to the parent widget.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // Down (towards the player) climbs, up descends, about the point under the cursor: it
    // stays where it is while the chart grows or shrinks round it.
    const QPointF cursor = event->position();
    const auto under = PixelToPosition(cursor);
    // The point that was under the cursor before zooming is projected again and dragged back under
    // the cursor. If the zoom was refused or the cursor was off the globe nothing moves, yet
    // WheelZoomed is still emitted.
    if (ZoomBy(delta < 0 ? kWheelOutFactor : kWheelInFactor) && under) {
        if (const auto moved = PositionToPixel(*under)) {
            DragGlobe(*moved, cursor);
        }
    }
    emit WheelZoomed();
    event->accept();
}

void TChartView::mousePressEvent(QMouseEvent* event) {
    // A click on the chart takes the keys back from the boxes and the tree.
    setFocus(Qt::MouseFocusReason);
    pressedButton_ = event->button();
    // The press point is kept to tell a click from a drag at release.
    pressPixel_ = event->position();
    lastDragPixel_ = pressPixel_;
    dragging_ = false;
    event->accept();
}

void TChartView::mouseMoveEvent(QMouseEvent* event) {
    constexpr double kDragStartPixels = 4.0;
    emit CursorMoved(event->position());
    // The right and the middle button drag the chart.
    const bool dragButton = pressedButton_ == Qt::RightButton || pressedButton_ == Qt::MiddleButton;
    // Only a right or middle press that is still held moves the chart; the left button only
    // reports the cursor.
    if (!dragButton || (event->buttons() & pressedButton_) == 0) {
        return;
    }
    const QPointF at = event->position();
    // A drag starts only once the cursor is 4 pixels from the press, so a small slip still ends as
    // a click in mouseReleaseEvent.
    if (!dragging_) {
        if (std::hypot(at.x() - pressPixel_.x(), at.y() - pressPixel_.y()) < kDragStartPixels) {
            return;
        }
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    DragGlobe(lastDragPixel_, at);
    lastDragPixel_ = at;
    event->accept();
}

void TChartView::keyPressEvent(QKeyEvent* event) {
    // The arrow keys move the view by a share of the chart's shorter side.
    constexpr double kArrowPanShare = 0.125;
    // Example: an 800×600 view pans by 0.125 × 600 = 75 pixels per key press.
    const double step = kArrowPanShare * std::min(width(), height());
    QPointF offset;
    switch (event->key()) {
    case Qt::Key_Left:
        offset = {step, 0};
        break;
    case Qt::Key_Right:
        offset = {-step, 0};
        break;
    case Qt::Key_Up:
        offset = {0, step};
        break;
    case Qt::Key_Down:
        offset = {0, -step};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const QPointF middle(width() / 2.0, height() / 2.0);
    // Panning is a drag from the middle, so it shares DragGlobe's handling of the globe's edge.
    DragGlobe(middle, middle + offset);
    event->accept();
}

void TChartView::mouseReleaseEvent(QMouseEvent* event) {
    // A release of a button other than the pressed one is ignored and keeps the press state.
    if (event->button() != pressedButton_) {
        return;
    }
    // A release that ended a drag restores the cursor instead of emitting a click.
    if (dragging_) {
        unsetCursor();
    } else {
        emit ChartClicked(event->position(), event->button(), event->modifiers());
    }
    dragging_ = false;
    pressedButton_ = Qt::NoButton;
    event->accept();
}

void TChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: its release is a click like any other.
    pressedButton_ = event->button();
    pressPixel_ = event->position();
    lastDragPixel_ = pressPixel_;
    dragging_ = false;
    emit ChartDoubleClicked(event->position());
    event->accept();
}

// With both pixels on the globe, the centre moves by the difference of the positions under them;
// its latitude, for example, gains a.lat - b.lat.
void TChartView::DragGlobe(const QPointF& from, const QPointF& to) {
    const auto a = PixelToPosition(from);
    const auto b = PixelToPosition(to);
    std::int64_t dLon = 0;
    std::int64_t dLat = 0;
    if (a && b) {
        dLon = map::LongitudeStep(b->lon, a->lon);
        dLat = static_cast<std::int64_t>(a->lat) - b->lat;
    } else {
        // Dragging off the globe's edge: turn it by the pixels moved at the centre's scale.
        const double perPixel = 1.0 / PixelsPerGlobeUnit();
        // Off the globe, pixels become globe units at the centre's scale, and longitude is divided
        // by the cosine of the centre's latitude. The cosine is floored at 0.05, so near the poles
        // a drag never turns more than twenty times the unscaled step. Example: at 60° the cosine
        // is 0.5 and the step doubles.
        const double cosLat = std::max(0.05, std::cos(centre_.lat * map::kRadiansPerGlobeUnit));
        dLon = static_cast<std::int64_t>((from.x() - to.x()) * perPixel / cosLat);
        dLat = static_cast<std::int64_t>((to.y() - from.y()) * perPixel);
    }
    // SetCentre wraps and clamps again, so the summed values need no further checks.
    SetCentre(map::TGeoPos{map::WrapLongitude(centre_.lon + dLon),
                           static_cast<std::int32_t>(std::clamp<std::int64_t>(
                               centre_.lat + dLat, -map::kMaxLatitude, map::kMaxLatitude)),
                           0});
}

} // namespace tarnwake::ui
