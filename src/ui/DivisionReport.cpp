/*
 * Shows one division's orders, status and ships, and turns the player's edits into a single order.
 * Only the division's id is kept, and Division() looks the division up in the world on every call,
 * so a division that has gone reads as null and most methods then return early. Open fills the
 * lists first and then the controls from the division, and shows the dialog. Buttons that need a
 * pick on the chart hide the dialog and emit a request; SetPickedCourse or Resume shows it again
 * with fresh rows. Ok builds a TDivisionOrder from the enabled controls and hands it to the order
 * sink; on refusal the dialog informs the player and stays open. DivisionLeaving and ShipLeaving
 * abandon the dialog when something it shows is removed.
 */
#include "ui/DivisionReport.h"

#include "combat/Force.h"
#include "core/Messages.h"
#include "designs/ShipTypes.h"
#include "engine/BattleState.h"
#include "engine/Estimates.h"
#include "engine/Orders.h"
#include "engine/SideView.h"
#include "map/Geometry.h"
#include "map/PositionText.h"
#include "results/ShipValue.h"
#include "ui/ChartColours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace tarnwake::ui {

using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;

namespace {

// Smoke screens and fire discipline orders were no part of fleet tactics before 1908.
constexpr int kFirstSmokeOrderYear = 1908;
// Hold-fire minutes above this show as the indefinite hold.
constexpr int kIndefiniteHoldShownAbove = 100;
// The course box steps 5 degrees over 0..360 and wraps, so stepping up from 360 returns to 0.
constexpr int kCourseStep = 5;
constexpr int kFullCircle = 360;
// Each ship row keeps its ship's id under this role in the name column; ShipOf reads it back.
constexpr int kShipIdRole = Qt::UserRole;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// findData answers -1 when no item carries the value, and setCurrentIndex(-1) leaves the box with
// no current item.
void SelectByData(QComboBox* box, int value) {
    const int index = box->findData(value);
    box->setCurrentIndex(index);
}

// The flotilla button's two captions, swapped by its toggled handler.
const char* const kOrderFlotillaAttack = "Order flotilla attack";
const char* const kFlotillaAttackOrdered = "Flotilla attack ordered";

// Checkable buttons for the standing orders; BuildLayout turns off their auto-default.
QPushButton* ToggleButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    return button;
}

// With auto-default off, pressing Enter in the dialog reaches the Ok button rather than whichever
// of these has focus.
QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// "3/10": torpedoes ready in the mounts still working, of all the tubes the ship carries.
std::string TorpedoText(const TFightingShip& ship) {
    // Torpedoes left in destroyed mounts are not counted as ready, but their tubes still count.
    // Tubes are counted by magnitude. For example, one working mount with 3 of 4 tubes loaded plus
    // a destroyed mount with 2 tubes gives "3/6".
    int ready = 0;
    int tubes = 0;
    for (const auto& mount : ship.TorpedoMounts) {
        if (!mount.Destroyed) {
            ready += mount.TorpsLeft;
        }
        tubes += std::abs(mount.Tubes);
    }
    return std::to_string(ready) + "/" + std::to_string(tubes);
}

} // namespace

// The world, order sink and message sink are held by reference and must outlive the dialog; no
// division is shown until Open.
TdlgDivisionReport::TdlgDivisionReport(const engine::TBattleState& world,
                                       engine::IOrderSink& orders, core::IMessages& messages,
                                       QWidget* parent)
    : QDialog(parent), world_(world), orders_(orders), messages_(messages) {
    BuildLayout();
}

void TdlgDivisionReport::BuildLayout() {
    auto* layout = new QVBoxLayout(this);

    auto* orders = new QGroupBox("Orders", this);
    auto* grid = new QGridLayout(orders);
    course_ = new QSpinBox(orders);
    course_->setObjectName("course");
    // With wrapping on, 0 and 360 are neighbours in the course box.
    course_->setRange(0, kFullCircle);
    course_->setSingleStep(kCourseStep);
    course_->setWrapping(true);
    pickCourse_ = Button("Pick course from map", "pickCourse", orders);
    speed_ = new QSpinBox(orders);
    speed_->setObjectName("speed");
    med_ = Button("Med", "med", orders);
    sqMax_ = Button("Sq max", "sqMax", orders);
    maxSpeed_ = Button("Max", "maxSpeed", orders);
    formation_ = new QComboBox(orders);
    formation_->setObjectName("formation");
    turnTogether_ = new QCheckBox("Turn together", orders);
    turnTogether_->setObjectName("turnTogether");
    role_ = new QComboBox(orders);
    role_->setObjectName("role");
    lead_ = new QComboBox(orders);
    lead_->setObjectName("leadDivision");
    aiControl_ = new QCheckBox("AI control", orders);
    aiControl_->setObjectName("aiControl");
    target_ = new QLabel(orders);
    target_->setObjectName("targetDivision");
    selectTarget_ = Button("Select target division", "selectTargetDivision", orders);

    grid->addWidget(new QLabel("Course", orders), 0, 0);
    grid->addWidget(course_, 0, 1);
    grid->addWidget(pickCourse_, 0, 2);
    grid->addWidget(new QLabel("Speed", orders), 1, 0);
    grid->addWidget(speed_, 1, 1);
    auto* speedButtons = new QHBoxLayout;
    for (QPushButton* b : {med_, sqMax_, maxSpeed_}) {
        speedButtons->addWidget(b);
    }
    grid->addLayout(speedButtons, 1, 2);
    grid->addWidget(new QLabel("Formation", orders), 2, 0);
    grid->addWidget(formation_, 2, 1);
    grid->addWidget(turnTogether_, 2, 2);
    grid->addWidget(new QLabel("Role", orders), 3, 0);
    grid->addWidget(role_, 3, 1);
    grid->addWidget(aiControl_, 3, 2);
    grid->addWidget(new QLabel("Lead division", orders), 4, 0);
    // The lead list spans the grid's last two columns.
    grid->addWidget(lead_, 4, 1, 1, 2);
    grid->addWidget(new QLabel("Target division", orders), 5, 0);
    grid->addWidget(target_, 5, 1);
    grid->addWidget(selectTarget_, 5, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(orders);

    auto* fire = new QHBoxLayout;
    makeSmoke_ = ToggleButton("Make smoke", "makeSmoke", this);
    holdFire_ = ToggleButton("Hold fire", "holdFire", this);
    holdFire10_ = ToggleButton("Hold fire 10 minutes", "holdFire10", this);
    holdTorpedoFire_ = ToggleButton("Hold torpedo fire", "holdTorpedoFire", this);
    flotillaAttack_ = ToggleButton(kOrderFlotillaAttack, "flotillaAttack", this);
    for (QPushButton* b : {makeSmoke_, holdFire_, holdFire10_, holdTorpedoFire_, flotillaAttack_}) {
        b->setAutoDefault(false);
        fire->addWidget(b);
    }
    layout->addLayout(fire);

    auto* status = new QHBoxLayout;
    objective_ = Button(QString(), "objective", this);
    objective_->setFlat(true);
    objective_->setToolTip("Centre the chart on the division's objective");
    smoke_ = new QLabel(this);
    smoke_->setObjectName("smoke");
    smokeWarning_ = new QLabel(this);
    smokeWarning_->setObjectName("smokeWarning");
    status->addWidget(objective_);
    status->addStretch();
    status->addWidget(smoke_);
    status->addWidget(smokeWarning_);
    layout->addLayout(status);

    ships_ = new QTreeWidget(this);
    ships_->setObjectName("ships");
    ships_->setRootIsDecorated(false);
    ships_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column order must match the col... indexes used by FillShipRow and the header tooltips.
    ships_->setHeaderLabels({"Name", "Speed", "Max speed", "Damage", "Flooding", "Hits", "Guns",
                             "Ammo", "Main target", "Torpedoes", "Damage points", "Fuel", "Nm/18"});
    ships_->headerItem()->setToolTip(colHits, "Heavy - medium - light - torpedo hits received");
    ships_->headerItem()->setToolTip(colGuns, "Main guns working / main guns");
    ships_->headerItem()->setToolTip(colTorpedoes, "Torpedoes ready / tubes");
    // Stretch factor 1 gives the ship list all the dialog's spare height.
    layout->addWidget(ships_, 1);

    auto* bottom = new QHBoxLayout;
    shipDetails_ = Button("Ship details", "shipDetails", this);
    setShipTarget_ = Button("Set ship target", "setShipTarget", this);
    fireTorpedoes_ = Button("Fire torpedoes", "fireTorpedoes", this);
    for (QPushButton* b : {shipDetails_, setShipTarget_, fireTorpedoes_}) {
        bottom->addWidget(b);
    }
    bottom->addStretch();
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName("ok");
    box->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    bottom->addWidget(box);
    layout->addLayout(bottom);
    resize(900, 520);

    // Ok issues the order through OkClicked before closing; Cancel closes without issuing
    // anything.
    connect(box, &QDialogButtonBox::accepted, this, &TdlgDivisionReport::OkClicked);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Med and Sq max take the division's median and slowest speeds. Max takes the highest current
    // maximum found by the last FillShipList. QSpinBox clamps each value to the range Open set.
    connect(med_, &QPushButton::clicked, this, [this] {
        if (Division() != nullptr) {
            speed_->setValue(Division()->MedianSpeed());
        }
    });
    connect(sqMax_, &QPushButton::clicked, this, [this] {
        if (Division() != nullptr) {
            speed_->setValue(Division()->SlowestSpeed());
        }
    });
    connect(maxSpeed_, &QPushButton::clicked, this, [this] { speed_->setValue(highestMaxSpeed_); });
    // Ticking or clearing AI control switches the steering controls on or off.
    connect(aiControl_, &QCheckBox::clicked, this, [this] { UpdateEnabledStates(); });
    // The two holds exclude each other; both may be up.
    connect(holdFire_, &QPushButton::toggled, this, [this](bool down) {
        if (down) {
            holdFire10_->setChecked(false);
        }
    });
    connect(holdFire10_, &QPushButton::toggled, this, [this](bool down) {
        if (down) {
            holdFire_->setChecked(false);
        }
    });
    // clicked fires only on the player's press, while toggled also fires on Open's setChecked, so
    // only a press emits flotillaAttackDisplayChanged.
    connect(flotillaAttack_, &QPushButton::clicked, this,
            [this](bool down) { emit flotillaAttackDisplayChanged(down); });
    // The button says what the force's flotillas are to do, in its caption and its tooltip.
    connect(flotillaAttack_, &QPushButton::toggled, this, [this](bool down) {
        flotillaAttack_->setText(down ? kFlotillaAttackOrdered : kOrderFlotillaAttack);
    });
    flotillaAttack_->setToolTip(
        "The force's destroyer flotillas attack the enemy with torpedoes (ordered with Ok)");
    connect(objective_, &QPushButton::clicked, this, [this] {
        // A division whose objective is the default position has no objective, and then nothing is
        // emitted.
        if (Division() != nullptr && !(Division()->Objective == map::TGeoPos{})) {
            emit centreRequested(Division()->Objective);
        }
    });
    // The dialog hides and asks for a pick on the chart; the answer comes back through
    // SetPickedCourse or Resume.
    connect(pickCourse_, &QPushButton::clicked, this,
            [this] { HideFor(&TdlgDivisionReport::pickCourseRequested); });
    connect(selectTarget_, &QPushButton::clicked, this,
            [this] { HideFor(&TdlgDivisionReport::divisionTargetRequested); });
    connect(ships_, &QTreeWidget::itemSelectionChanged, this,
            &TdlgDivisionReport::UpdateShipButtons);
    // Double-clicking a row does the same as the Ship details button.
    connect(ships_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (TFightingShip* ship = ShipOf(item)) {
            emit shipDetailsRequested(ship);
        }
    });
    connect(shipDetails_, &QPushButton::clicked, this, [this] {
        if (TFightingShip* ship = SelectedShip()) {
            emit shipDetailsRequested(ship);
        }
    });
    connect(setShipTarget_, &QPushButton::clicked, this, [this] {
        if (TFightingShip* ship = SelectedShip()) {
            hide();
            emit shipTargetRequested(ship);
        }
    });
    // A ship that has already fired torpedoes this minute gets a message, and the dialog stays up.
    connect(fireTorpedoes_, &QPushButton::clicked, this, [this] {
        if (TFightingShip* ship = SelectedShip()) {
            if (ship->FiredTorpedoesThisMinute) {
                messages_.Inform(engine::kMountFiredThisTurn);
                return;
            }
            hide();
            emit torpedoTargetRequested(ship);
        }
    });
}

// Passing nullptr, or a division the world no longer finds, clears the id and hides the dialog.
// The lists are filled before SelectByData and findData search them. The ship buttons stay off
// until FillShipList decides from the selection.
void TdlgDivisionReport::Open(TDivision* division, int courseValue, TFightingShip* ship) {
    divisionId_ = division != nullptr ? division->Id : combat::TDivisionId();
    if (Division() == nullptr) {
        hide();
        return;
    }
    const int realism = world_.Rules.RealismSetting;
    shipDetails_->setEnabled(false);
    setShipTarget_->setEnabled(false);
    fireTorpedoes_->setEnabled(false);
    FillLeadList();
    FillRoleAndFormationLists();
    ShowAreaSmoke();

    setWindowTitle(Q(Division()->DivisionName).trimmed());
    // The box reaches only as far as the ships can make now; the engine holds the ordered
    // speed within the same bound.
    const int attainable = std::max(0, Division()->FastestSpeed());
    speed_->setRange(0, attainable);
    speed_->setValue(std::min(Division()->Speed, attainable));

    // kOwnCourse keeps the division's own course; any other value, such as a picked bearing, is
    // normalised first.
    course_->setValue(
        map::NormaliseCourse(courseValue == kOwnCourse ? Division()->Course : courseValue));
    turnTogether_->setChecked(Division()->TurnTogether);
    SelectByData(formation_, Division()->Formation);
    SelectByData(role_, Division()->Role);
    makeSmoke_->setChecked(Division()->MakeSmoke);
    // Minutes above kIndefiniteHoldShownAbove check Hold fire, and 1 to kHoldFireShort minutes
    // check the short hold. 0, or a value between the two ranges, checks neither.
    holdFire_->setChecked(Division()->HoldFireMinutes > kIndefiniteHoldShownAbove);
    holdFire10_->setChecked(Division()->HoldFireMinutes >= 1 &&
                            Division()->HoldFireMinutes <= combat::kHoldFireShort);
    holdTorpedoFire_->setChecked(Division()->HoldTorpedoFire);
    // With no lead the "None" row is chosen; a lead missing from the list gives -1, which also
    // falls back to row 0.
    const int leadIndex = Division()->LeadDiv ? lead_->findData(Division()->LeadDiv.Value) : 0;
    lead_->setCurrentIndex(std::max(leadIndex, 0));

    aiControl_->setChecked(Division()->AIControl);
    // In Admiral's mode the player steers the force flagship's division himself, and a
    // division once left to the computer stays with it.
    const bool flagshipDivision = IsForceFlagshipDivision();
    // Above Admiral realism the AI box is always allowed. At or below it, only a division that is
    // not the force flagship's and is not already under AI control may use it.
    aiBoxAllowed_ =
        realism > engine::kRealismAdmiral || (!flagshipDivision && !Division()->AIControl);
    flotillaAttack_->setVisible(flagshipDivision);
    // FindForce is reached only when flagshipDivision is true, and that needs the force to have
    // been found.
    flotillaAttack_->setChecked(flagshipDivision &&
                                world_.FindForce(Division()->Force)->FlotillaAttack);
    // Choosing a target division is offered only above Admiral realism.
    selectTarget_->setEnabled(realism > engine::kRealismAdmiral);
    ShowTarget();
    objective_->setText(Division()->Objective == map::TGeoPos{}
                            ? QString("No objective")
                            : "Objective: " + Q(map::PositionToText(Division()->Objective)));

    // show() raises showEvent, which runs UpdateEnabledStates once more.
    FillShipList(ship);
    UpdateEnabledStates();
    show();
    activateWindow();
}

// A null item gives no ship; otherwise the ship is found in the world by the id stored on the row.
TFightingShip* TdlgDivisionReport::ShipOf(const QTreeWidgetItem* item) const {
    if (item == nullptr) {
        return nullptr;
    }
    return world_.FindShip(combat::TShipId(item->data(colName, kShipIdRole).toInt()));
}

TFightingShip* TdlgDivisionReport::SelectedShip() const {
    const auto selected = ships_->selectedItems();
    return selected.isEmpty() ? nullptr : ShipOf(selected.front());
}

// The picked bearing is normalised into the course box, then the dialog comes back through Resume.
void TdlgDivisionReport::SetPickedCourse(int course) {
    if (Division() == nullptr) {
        return;
    }
    course_->setValue(map::NormaliseCourse(course));
    Resume();
}

// The previous selection is passed to FillShipList so the same ship stays selected in the rebuilt
// rows.
void TdlgDivisionReport::Resume() {
    if (Division() == nullptr) {
        return;
    }
    ShowTarget();
    // A ship may have fired her torpedoes meanwhile.
    FillShipList(SelectedShip());
    show();
    activateWindow();
}

// The dialog refers to a division if it is the shown one or any lead option, matched by id. The
// "None" row carries 0. The loop stops at the first match.
void TdlgDivisionReport::DivisionLeaving(const TDivision* division) {
    if (Division() == nullptr || division == nullptr) {
        return;
    }
    bool refers = division == Division();
    for (int i = 0; i < lead_->count() && !refers; ++i) {
        refers = lead_->itemData(i).toInt() == division->Id.Value;
    }
    if (refers) {
        Abandon();
    }
}

// Only a ship listed in the rows abandons the dialog.
void TdlgDivisionReport::ShipLeaving(const TFightingShip* ship) {
    if (Division() == nullptr || ship == nullptr) {
        return;
    }
    for (int i = 0; i < ships_->topLevelItemCount(); ++i) {
        if (ShipOf(ships_->topLevelItem(i)) == ship) {
            Abandon();
            return;
        }
    }
}

// The id is cleared first so Division() reads null from here on. Signals are blocked while the
// lists empty so their handlers do not run. reject() closes without issuing an order.
void TdlgDivisionReport::Abandon() {
    divisionId_ = combat::TDivisionId();
    {
        const QSignalBlocker blockShips(ships_);
        const QSignalBlocker blockLead(lead_);
        ships_->clear();
        lead_->clear();
    }
    reject();
}

// Every showing, including after Resume, sets the controls' enabled states again.
void TdlgDivisionReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    UpdateEnabledStates();
}

// The request signal is emitted through a member pointer; nothing happens without a division.
void TdlgDivisionReport::HideFor(void (TdlgDivisionReport::*request)()) {
    if (Division() == nullptr) {
        return;
    }
    hide();
    emit(this->*request)();
}

// True only when the division has ships, its force is found, and its flagship is the force
// flagship.
bool TdlgDivisionReport::IsForceFlagshipDivision() const {
    combat::TForce* force = Division() != nullptr ? world_.FindForce(Division()->Force) : nullptr;
    if (force == nullptr || !Division()->HasShips()) {
        return false;
    }
    return force->ForceFlagship() == Division()->Flagship();
}

// Row 0 is "None" with data 0, followed by each other division of the force as "name (flagship
// name)". Signals are blocked so the refill raises no selection change.
void TdlgDivisionReport::FillLeadList() {
    const QSignalBlocker block(lead_);
    lead_->clear();
    lead_->addItem("None", 0);
    const combat::TForce* force = world_.FindForce(Division()->Force);
    if (force == nullptr) {
        return;
    }
    for (TDivision* other : force->Divisions) {
        if (other == Division() || other == nullptr) {
            continue;
        }
        std::string text = other->DivisionName;
        if (const TFightingShip* flag = other->Flagship()) {
            text += " (" + flag->Name + ")";
        }
        lead_->addItem(Q(text), other->Id.Value);
    }
}

void TdlgDivisionReport::FillRoleAndFormationLists() {
    const int year = world_.ScenarioYear();
    role_->clear();
    // Roles are offered from Independent to Patrol in order, if allowed in the scenario's year.
    for (int role = combat::roleIndependent; role <= combat::rolePatrol; ++role) {
        // The role the division holds is listed even where the player could not choose it
        // (a scenario may give a battle squadron "Support"), so that the list shows it.
        if (Division()->RoleAllowed(role, year) || role == Division()->Role) {
            role_->addItem(Q(combat::RoleText(role)), role);
        }
    }
    formation_->clear();
    // Only allowed formations are listed. If the division's own formation is not among them,
    // SelectByData leaves the box empty and OkClicked then orders no formation.
    for (int formation = combat::formLineAhead; formation <= combat::formScreen; ++formation) {
        if (Division()->FormationAllowed(formation, year)) {
            formation_->addItem(Q(combat::FormationText(formation)), formation);
        }
    }
}

void TdlgDivisionReport::ShowAreaSmoke() {
    // Shows the division's accumulated smoke, the area's smoke points and its level. A non-zero
    // level warns of reduced sighting range at ten percent per level, so level 3 reads 30%.
    const combat::TAreaSmoke smoke = combat::AreaSmokeAround(*Division(), world_.AllDivisions());
    smoke_->setText(QString("DS: %1 SC: %2 CASP: %3")
                        .arg(Division()->Accusmoke)
                        .arg(smoke.Points)
                        .arg(smoke.Level));
    smokeWarning_->setText(
        smoke.Level != 0
            ? QString("Accumulated smoke in battle area. Sighting range reduced by %1%")
                  .arg(smoke.Level * 10)
            : QString());
}

void TdlgDivisionReport::ShowTarget() {
    // No target found leaves the label empty.
    const TDivision* target = world_.FindDivision(Division()->TargetDivision);
    target_->setText(target != nullptr ? Q(target->Description()) : QString());
}

// Signals stay blocked during the rebuild so selecting rows does not call UpdateShipButtons for
// each one; it runs once at the end. highestMaxSpeed_ restarts at 0 and FillShipRow raises it.
// Null ships are skipped.
void TdlgDivisionReport::FillShipList(const TFightingShip* selected) {
    const QSignalBlocker block(ships_);
    ships_->clear();
    highestMaxSpeed_ = 0;
    QTreeWidgetItem* selectedItem = nullptr;
    for (TFightingShip* ship : Division()->Ships) {
        if (ship == nullptr) {
            continue;
        }
        auto* item = new QTreeWidgetItem(ships_);
        FillShipRow(*item, *ship);
        if (ship == selected) {
            selectedItem = item;
        }
    }
    for (int c = 0; c < kShipColumnCount; ++c) {
        ships_->resizeColumnToContents(c);
    }
    if (selectedItem != nullptr) {
        selectedItem->setSelected(true);
        ships_->setCurrentItem(selectedItem);
    }
    UpdateShipButtons();
}

void TdlgDivisionReport::FillShipRow(QTreeWidgetItem& item, const TFightingShip& ship) {
    item.setData(colName, kShipIdRole, ship.Id.Value);
    std::string name = ship.Name;
    if (ship.TimeToRaiseSteam > 0) {
        name += " (Raising steam " + std::to_string(ship.TimeToRaiseSteam) + " minutes left)";
    }
    item.setText(colName, Q(name));

    // Speed shows the lower of current and damaged maximum: current 25 with maximum 18 shows 18.
    // Max speed shows "18 (25)", the current maximum and then the design speed.
    const int maxSpeed = ship.CurrentMaxSpeed();
    highestMaxSpeed_ = std::max(highestMaxSpeed_, maxSpeed);
    // A ship cannot go on at a speed that damage has taken from it.
    item.setText(colSpeed, QString::number(std::min(ship.CurrentSpeed, maxSpeed)));
    item.setText(colMaxSpeed, QString("%1 (%2)").arg(maxSpeed).arg(ship.Speed));

    std::string damage;
    // Sinking is shown before Sunk. Otherwise the damage percentage is shown, with " On fire!"
    // added once FireLevel exceeds 1.
    if (ship.Sinking > 0) {
        damage = "Sinking!";
    } else if (ship.Sunk) {
        damage = "Sunk!";
    } else {
        damage = std::to_string(ship.GetDamagePercentage(messages_)) + "%";
        if (ship.FireLevel > 1) {
            damage += " On fire!";
        }
    }
    item.setText(colDamage, Q(damage));
    item.setText(colFlooding, QString::number(ship.Flooding));
    item.setText(colHits, QString("%1-%2-%3-%4")
                              .arg(ship.HeavyHits)
                              .arg(ship.MediumHits)
                              .arg(ship.LightHits)
                              .arg(ship.TorpedoHits));
    // Working main guns over all main guns, from TotalTurretGuns(true) and (false).
    item.setText(colGuns,
                 QString("%1/%2").arg(ship.TotalTurretGuns(true)).arg(ship.TotalTurretGuns(false)));
    item.setText(colAmmo, QString("%1%").arg(ship.MainAmmoRemainingPercent()));
    // The main target as the lookouts know it, its range and the main guns' hit chance.
    const auto estimate = engine::EstimateGunnery(world_, ship, designs::kMainGuns);
    // With no gunnery estimate the column shows "-"; the hit chance is shown with one decimal.
    item.setText(
        colMainTarget,
        estimate ? QString("%1 %2 yds %3%")
                       .arg(Q(engine::KnownShipName(world_, world_.PlayerSide, *estimate->Target)))
                       .arg(estimate->RangeYards)
                       .arg(estimate->HitChance, 0, 'f', 1)
                 : QString("-"));
    item.setText(colTorpedoes, Q(TorpedoText(ship)));
    item.setText(colDamagePoints, QString::number(results::DamageValue(ship)));
    item.setText(colFuel, QString("%1%").arg(ship.FuelPercentage()));
    item.setText(colRange, QString::number(ship.GetRemainingRange(kRangeSpeed, messages_)));
}

// LockedAI forces AI control on. The steering controls follow the AI box. The four fire orders
// need all of the following: a CL or DD flagship, realism above Admiral, the player steering,
// orders allowed for the side, and a year of at least kFirstSmokeOrderYear. An exception ends the
// update at the step that threw.
void TdlgDivisionReport::UpdateEnabledStates() {
    if (Division() == nullptr) {
        return;
    }
    try {
        if (Division()->LockedAI) {
            aiControl_->setChecked(true);
        }
        const bool steering = !aiControl_->isChecked();
        for (QWidget* w :
             std::initializer_list<QWidget*>{formation_, turnTogether_, speed_, course_,
                                             pickCourse_, med_, sqMax_, maxSpeed_}) {
            w->setEnabled(steering);
        }
        const bool unlocked = !Division()->LockedAI;
        aiControl_->setEnabled(unlocked && aiBoxAllowed_);
        lead_->setEnabled(unlocked);
        role_->setEnabled(unlocked);

        const TFightingShip* flag = Division()->Flagship();
        const bool lightCraft =
            flag != nullptr && (flag->ShipType == TShipType::CL || flag->ShipType == TShipType::DD);
        const bool fireOrders = lightCraft &&
                                world_.Rules.RealismSetting > engine::kRealismAdmiral && steering &&
                                engine::OrdersAllowed(world_, Division()->Side) &&
                                world_.ScenarioYear() >= kFirstSmokeOrderYear;
        for (QWidget* w : std::initializer_list<QWidget*>{makeSmoke_, holdFire_, holdFire10_,
                                                          holdTorpedoFire_}) {
            w->setEnabled(fireOrders);
        }
    } catch (...) {
        // The enabled states are a convenience: a failure here leaves the controls as they were.
    }
}

// Details need any selected ship; ship target and torpedoes also need Captain realism.
void TdlgDivisionReport::UpdateShipButtons() {
    const bool any = SelectedShip() != nullptr;
    const bool captain = world_.Rules.RealismSetting == engine::kRealismCaptain;
    shipDetails_->setEnabled(any);
    setShipTarget_->setEnabled(any && captain);
    fireTorpedoes_->setEnabled(any && captain);
}

// Null when no id is held or the world no longer has the division.
combat::TDivision* TdlgDivisionReport::Division() const {
    return world_.FindDivision(divisionId_);
}

// Any field left unset keeps TDivisionOrder's default. The role is sent only when changed, the
// formation only when one is selected, and the lead only under AI control with a division chosen.
// Flotilla attack is sent only while the button shows, and the fire orders only while enabled.
// Hold fire gives the indefinite hold precedence over the short one, and 0 is sent only when both
// are up and enabled.
void TdlgDivisionReport::OkClicked() {
    TDivision* division = Division();
    if (division == nullptr) {
        reject();
        return;
    }
    // The window gives its orders as one order, which the engine checks and applies.
    engine::TDivisionOrder order;
    order.Division = division->Id;
    // Only a changed role is ordered: the one the scenario gave stands as it is.
    if (role_->currentIndex() >= 0 && role_->currentData().toInt() != division->Role) {
        order.Role = role_->currentData().toInt();
    }
    if (formation_->currentIndex() >= 0) {
        order.Formation = formation_->currentData().toInt();
    }
    order.Speed = speed_->value();
    order.Course = course_->value();
    order.TurnTogether = turnTogether_->isChecked();
    order.AIControl = aiControl_->isChecked();
    if (aiControl_->isChecked() && lead_->currentData().toInt() != 0) {
        order.Lead = combat::TDivisionId(lead_->currentData().toInt());
    }
    // A patrol keeps station where the division is when the order is given.
    order.PatrolHere = true;
    if (!flotillaAttack_->isHidden()) {
        order.FlotillaAttack = flotillaAttack_->isChecked();
    }
    if (makeSmoke_->isEnabled()) {
        order.MakeSmoke = makeSmoke_->isChecked();
    }
    if (holdFire_->isEnabled() && holdFire_->isChecked()) {
        order.HoldFireMinutes = combat::kHoldFireIndefinitely;
    } else if (holdFire10_->isEnabled() && holdFire10_->isChecked()) {
        order.HoldFireMinutes = combat::kHoldFireShort;
    } else if (!holdFire_->isChecked() && !holdFire10_->isChecked() && holdFire_->isEnabled()) {
        order.HoldFireMinutes = 0;
    }
    if (holdTorpedoFire_->isEnabled()) {
        order.HoldTorpedoFire = holdTorpedoFire_->isChecked();
    }
    // On refusal the message is shown and the role box returns to the division's role, or
    // Independent if the division is gone. On success divisionChanged fires before the dialog
    // closes.
    const engine::TOrderResult result = orders_.Issue(order);
    if (!result) {
        messages_.Inform(result.Refusal);
        // A role the division may not take has fallen back to "Independent"; the window
        // shows it and stays open.
        SelectByData(role_, Division() != nullptr ? Division()->Role : combat::roleIndependent);
        return;
    }
    emit divisionChanged(division);
    accept();
}

} // namespace tarnwake::ui
