/*
 * Runs the non-modal torpedo window for one ship. The constructor lays out the targets list, the
 * mounts list and the Fire and Close buttons, and wires a refresh timer. Open stores the ship by
 * id and fills the targets. Each target change or timer tick rebuilds the mounts list from
 * combat::TorpedoMountLines into lines_, and Fire turns the selected line into an
 * engine::TTorpedoOrder for the order sink. The ship is looked up by that id on every use, so the
 * window closes on the next tick once she leaves the world.
 */
#include "ui/TorpedoTarget.h"

#include "core/Messages.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "engine/Orders.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarnwake::ui {

using combat::TFightingShip;

namespace {

// Both roles are Qt::UserRole; they tag items of two different lists, so they cannot clash.
constexpr int kShipIdRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole;
// The sound option that silences every effect.
constexpr int kNoSoundEffects = 4;
// Joined onto the sounds folder when a launch is accepted.
constexpr const char* kLaunchSound = "TorpedoLaunch.wav";
// Sample text: its width in the dialog's font, plus kListMargin, is the mounts list's minimum
// width.
constexpr const char* kWidestLine = "Starboard broadside swivel mount No solution ";
constexpr int kListMargin = 40;
// The targets list is capped at this many font line heights.
constexpr int kTargetRowsShown = 6;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TdlgTorpedoTarget::TdlgTorpedoTarget(const engine::TBattleState& world, engine::IOrderSink& orders,
                                     core::IMessages& messages, QWidget* parent)
    : QDialog(parent), world_(world), orders_(orders), messages_(messages) {
    // Not modal, so the rest of the program stays usable while the window is open.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Target", this));
    targets_ = new QListWidget(this);
    targets_->setObjectName("targets");
    targets_->setMaximumHeight(fontMetrics().height() * kTargetRowsShown);
    layout->addWidget(targets_);
    layout->addWidget(new QLabel("Torpedo mounts", this));
    mounts_ = new QListWidget(this);
    mounts_->setObjectName("mounts");
    // Wide enough for the longest line a mount can show.
    mounts_->setMinimumWidth(fontMetrics().horizontalAdvance(kWidestLine) + kListMargin);
    layout->addWidget(mounts_);
    auto* buttons = new QHBoxLayout;
    fire_ = new QPushButton("Fire", this);
    fire_->setObjectName("fire");
    close_ = new QPushButton("Close", this);
    close_->setObjectName("close");
    buttons->addStretch();
    buttons->addWidget(fire_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    refresh_ = new QTimer(this);
    // Set up but not started here: Open and Fire start it, and closeEvent stops it.
    refresh_->setInterval(kRefreshMs);

    // FillTargets blocks this signal while it rebuilds the list, so the mounts are filled only
    // once, at its end.
    connect(targets_, &QListWidget::currentRowChanged, this, [this] { FillMounts(); });
    connect(fire_, &QPushButton::clicked, this, &TdlgTorpedoTarget::Fire);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    // Closing goes through closeEvent, which stops this timer and emits finished.
    connect(refresh_, &QTimer::timeout, this, [this] {
        if (Ship() == nullptr) {
            close();
            return;
        }
        FillMounts();
    });
}

// Looking the ship up by id gives null once she is gone, where a kept pointer could dangle.
TFightingShip* TdlgTorpedoTarget::Ship() const {
    return world_.FindShip(shipId_);
}

void TdlgTorpedoTarget::Open(TFightingShip* ship) {
    shipId_ = ship != nullptr ? ship->Id : combat::TShipId();
    if (Ship() == nullptr) {
        hide();
        return;
    }
    setWindowTitle(Q("Torpedo fire: " + ship->Name));
    FillTargets();
    show();
    activateWindow();
    refresh_->start();
}

void TdlgTorpedoTarget::FillTargets() {
    const TFightingShip* ship = Ship();
    targets_->blockSignals(true);
    targets_->clear();
    int current = 0;
    if (ship != nullptr) {
        for (const TFightingShip* enemy : combat::ShipsNamed(world_, ship->Sighted)) {
            if (enemy->IsLandTarget() || enemy->Side == ship->Side) {
                continue;
            }
            // The range is worked out with the window's own estimates_ generator, so filling the
            // list draws nothing from the game's dice.
            const int range = ship->GetRoundedRangeToShip(enemy, false, estimates_, messages_);
            auto* item = new QListWidgetItem(
                Q(enemy->IdentifiedName() + " " + std::to_string(range) + " yds"), targets_);
            // Only the id is stored; SelectedTarget finds the ship again by it, giving null if she
            // has left the world.
            item->setData(kShipIdRole, enemy->Id.Value);
            // If several enemies match, the last one wins. For example, three enemies with the
            // second aimed at give current 1. With none aimed at, row 0 is chosen, and -1 when the
            // list is empty.
            if (ship->Aims(combat::batteryMain, *enemy)) {
                current = targets_->count() - 1;
            }
        }
    }
    targets_->setCurrentRow(targets_->count() > 0 ? current : -1);
    targets_->blockSignals(false);
    FillMounts();
}

TFightingShip* TdlgTorpedoTarget::SelectedTarget() const {
    const QListWidgetItem* item = targets_->currentItem();
    return item != nullptr ? world_.FindShip(combat::TShipId(item->data(kShipIdRole).toInt()))
                           : nullptr;
}

void TdlgTorpedoTarget::FillMounts() {
    // The chosen row is kept so it can be put back after the rebuild.
    const int selected = mounts_->currentRow();
    mounts_->clear();
    // Emptied before the early return, so Fire finds no line once the ship or target is gone.
    lines_.clear();
    const TFightingShip* ship = Ship();
    const TFightingShip* target = SelectedTarget();
    if (ship == nullptr || target == nullptr) {
        return;
    }
    // The same estimate for the same ship and target within a minute.
    estimates_.Seed(world_.SeedValue() ^ (static_cast<std::uint64_t>(world_.TimeElapsed) << 32) ^
                    static_cast<std::uint64_t>(ship->Id.Value) ^
                    (static_cast<std::uint64_t>(target->Id.Value) << 16));
    // The seed above is set first, so the same ship, target and moment give the same course
    // estimates on each refresh.
    lines_ = combat::TorpedoMountLines(*ship, *target, world_.Ships, world_, estimates_, messages_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto* item = new QListWidgetItem(Q(lines_[i].Text), mounts_);
        // Fire maps the selected item back to its entry in lines_ through this index.
        item->setData(kLineRole, static_cast<int>(i));
        // Only a line with a course selects its mount.
        if (lines_[i].Mount < 0) {
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        }
    }
    // The old row is restored only if it still exists and is selectable. A row -1, as Fire leaves
    // it, restores nothing.
    if (selected >= 0 && selected < mounts_->count() &&
        (mounts_->item(selected)->flags() & Qt::ItemIsSelectable)) {
        mounts_->setCurrentRow(selected);
    }
}

void TdlgTorpedoTarget::Fire() {
    TFightingShip* ship = Ship();
    TFightingShip* target = SelectedTarget();
    const QListWidgetItem* item = mounts_->currentItem();
    const int index = item != nullptr ? item->data(kLineRole).toInt() : -1;
    // Any missing piece, including a line with no mount, gets the same "no mount" message.
    if (ship == nullptr || target == nullptr || index < 0 ||
        index >= static_cast<int>(lines_.size()) ||
        lines_[static_cast<std::size_t>(index)].Mount < 0) {
        messages_.Inform(engine::kNoMountSelected);
        return;
    }
    const combat::TTorpedoMountLine& line = lines_[static_cast<std::size_t>(index)];
    engine::TTorpedoOrder order;
    order.Ship = ship->Id;
    order.Mount = line.Mount;
    order.Target = target->Id;
    // Only the Low setting sets the flag; every other setting fires as not low.
    order.Low = line.Setting == combat::TTorpedoSetting::Low;
    order.Course = line.Course;
    const engine::TOrderResult result = orders_.Issue(order);
    // A refused order shows the sink's own reason and changes nothing in the window.
    if (!result) {
        messages_.Inform(result.Refusal);
        return;
    }
    // Options 0 to 3 play the launch sound; 4 and above are silent.
    if (world_.Preferences.Log.SoundOption < kNoSoundEffects) {
        world_.Sound().PlaySound(world_.Folders().SoundsDir() / kLaunchSound);
    }
    emit torpedoesFired(ship);
    // Cleared first so FillMounts does not reselect the mount that just fired.
    mounts_->setCurrentRow(-1);
    FillMounts();
    // Restarting the timer puts the next refresh a full kRefreshMs after the launch.
    refresh_->start();
}

void TdlgTorpedoTarget::closeEvent(QCloseEvent* event) {
    // Stopped before closing, so no tick can refill or close a window that is already shut.
    refresh_->stop();
    QDialog::closeEvent(event);
    emit finished();
}

} // namespace tarnwake::ui
