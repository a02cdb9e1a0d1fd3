/*
 * Keeps a tree widget in step with the battle: forces at the top, their divisions under them and
 * each division's ships under those, showing only the player's forces unless he is watching. Each
 * node carries its kind and id in item-data roles. Update matches the wanted nodes against the
 * existing ones through MatchChildren, so nodes survive a refresh with their expansion and
 * selection. Selecting a division or ship node emits chosen. The popup menu's commands either emit
 * a request for the main window (status, orders, centring, a sought division) or answer through
 * the session's messages; Detach places an order through the session.
 */
#include "ui/OrderOfBattle.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Messages.h"
#include "engine/BattleState.h"
#include "engine/phases/Detach.h"
#include "ui/GameSession.h"
#include "ui/Pictures.h"

#include <QInputDialog>
#include <QMenu>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace tarnwake::ui {

namespace {

// The flag beside a force's name.
constexpr int kTreeFlagHeight = 12;

// What a tree node stands for, and the id of the force, division or ship: together they name
// the thing whatever its node shows.
enum TNodeKind { nkForce = 1, nkDivision = 2, nkShip = 3 };
// Both roles live in column 0 of each node. The id is a plain int, so a node is known by the pair,
// never by the id alone.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A node matches only if both the kind and the id are equal, so a ship and a division with the
// same id value are never taken for one another.
bool IsNode(const QTreeWidgetItem* node, TNodeKind kind, int id) {
    return node->data(0, kKindRole).toInt() == kind && node->data(0, kIdRole).toInt() == id;
}

// A node the tree should have under a parent: what it stands for and the text it shows.
struct TWantedNode {
    TNodeKind kind;
    int id;
    QString text;
};

bool StandsFor(const QTreeWidgetItem* node, const TWantedNode& wanted) {
    return IsNode(node, wanted.kind, wanted.id);
}

// What the view keeps of a node and of the nodes under it, which taking it out loses.
struct TNodeState {
    QTreeWidgetItem* node;
    bool expanded;
    bool selected;
};

// Records the node and every node below it, depth first, so the whole subtree can be restored
// after a move.
void KeepStates(QTreeWidgetItem* node, std::vector<TNodeState>& states) {
    states.push_back({node, node->isExpanded(), node->isSelected()});
    for (int i = 0; i < node->childCount(); ++i) {
        KeepStates(node->child(i), states);
    }
}

bool IsUnder(const QTreeWidgetItem* item, const QTreeWidgetItem* node) {
    for (; item != nullptr; item = item->parent()) {
        if (item == node) {
            return true;
        }
    }
    return false;
}

// Moves a child node up to `row`, opened, selected and current as it was.
QTreeWidgetItem* MoveNode(QTreeWidget& tree, QTreeWidgetItem& parent, int from, int row) {
    QTreeWidgetItem* node = parent.child(from);
    QTreeWidgetItem* const current = tree.currentItem();
    // The current item is checked before the take-out, because taking the subtree out of the tree
    // makes the view drop a current item inside it.
    const bool currentMoves = IsUnder(current, node);
    std::vector<TNodeState> states;
    KeepStates(node, states);
    parent.takeChild(from);
    parent.insertChild(row, node);
    for (const TNodeState& state : states) {
        state.node->setExpanded(state.expanded);
        state.node->setSelected(state.selected);
    }
    if (currentMoves) {
        // NoUpdate puts the current item back without changing the selection, which the loop above
        // has already restored.
        tree.setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    }
    return node;
}

// Makes the children of `parent` the wanted nodes, in their order: each node kept from before
// where there is one (its text made the wanted one), else a new one; the nodes that are not
// wanted any more go. Answers each wanted node and whether it is new.
std::vector<std::pair<QTreeWidgetItem*, bool>>
MatchChildren(QTreeWidget& tree, QTreeWidgetItem& parent, const std::vector<TWantedNode>& wanted) {
    // Unwanted children are deleted first, walking backwards so the indices still to visit stay
    // valid after each deletion. For example, children [A, B, C] with wanted [C, A] become [A, C].
    // At row 0, A does not stand for C, so C is found at row 1 and moved up, giving [C, A]. At row
    // 1, A already matches.
    for (int i = parent.childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = parent.child(i);
        if (std::none_of(wanted.begin(), wanted.end(),
                         [child](const TWantedNode& w) { return StandsFor(child, w); })) {
            delete child;
        }
    }
    std::vector<std::pair<QTreeWidgetItem*, bool>> nodes;
    for (int row = 0; row < static_cast<int>(wanted.size()); ++row) {
        const TWantedNode& w = wanted[static_cast<std::size_t>(row)];
        QTreeWidgetItem* node = row < parent.childCount() ? parent.child(row) : nullptr;
        bool made = false;
        if (node == nullptr || !StandsFor(node, w)) {
            node = nullptr;
            // Only later rows are searched: the rows before this one already hold the earlier
            // wanted nodes.
            for (int later = row + 1; later < parent.childCount(); ++later) {
                if (StandsFor(parent.child(later), w)) {
                    node = MoveNode(tree, parent, later, row);
                    break;
                }
            }
        }
        if (node == nullptr) {
            // A new node gets its kind and id once; these never change afterwards, only its text
            // does.
            node = new QTreeWidgetItem;
            node->setData(0, kKindRole, w.kind);
            node->setData(0, kIdRole, w.id);
            parent.insertChild(row, node);
            made = true;
        }
        // The text is set only when it differs, so an unchanged node is left alone.
        if (node->text(0) != w.text) {
            node->setText(0, w.text);
        }
        nodes.emplace_back(node, made);
    }
    return nodes;
}

// The division's line in the tree, under its lead.
QString TreeLine(const engine::TBattleState& world, const combat::TDivision& division) {
    // The text is built from the division together with the division found for its LeadDiv.
    return Q(division.TreeText(world.FindDivision(division.LeadDiv)));
}

} // namespace

TOrderOfBattle::TOrderOfBattle(TGameSession& session, QWidget* parent)
    : QTreeWidget(parent), session_(session) {
    setObjectName("obTree");
    setHeaderHidden(true);
    // The icon box is twice as wide as it is high, so any flag of up to 1:2 fits at the flag
    // height.
    setIconSize(QSize(2 * kTreeFlagHeight, kTreeFlagHeight)); // ensigns are 1:2 at most
    setContextMenuPolicy(Qt::CustomContextMenu);
    menu_ = new QMenu(this);
    // Each action's object name is its own text. The same text is passed to TreeCommand, which
    // dispatches on it, so the two must stay equal.
    for (const char* entry : {"Status...", "Center map", "Set target...", "Detach", "Find ship...",
                              "Find subordinates..."}) {
        QAction* action = menu_->addAction(entry);
        action->setObjectName(entry);
        connect(action, &QAction::triggered, this, [this, entry] { TreeCommand(entry); });
    }
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* item = itemAt(at)) {
            // The right-clicked node becomes current before the menu opens, so the commands act on
            // it and not on the node selected earlier. A click on empty space shows no menu.
            setCurrentItem(item);
            menu_->popup(viewport()->mapToGlobal(at));
        }
    });
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TOrderOfBattle::OnSelection);
}

void TOrderOfBattle::Update() {
    // Signals stay blocked for the whole rebuild; otherwise deleting or selecting nodes would emit
    // chosen in the middle of it.
    const QSignalBlocker blocker(this);
    const engine::TBattleState* world = session_.World();
    if (world == nullptr) {
        clear();
        return;
    }
    std::vector<const combat::TForce*> forces;
    std::vector<TWantedNode> forceNodes;
    for (const auto& force : world->Forces) {
        if (world->PlayerSide != core::sideWatching && force->Side != world->PlayerSide) {
            continue;
        }
        forces.push_back(force.get());
        forceNodes.push_back({nkForce, force->Id.Value, Q(force->Name)});
    }
    // MatchChildren answers the nodes in the order they were wanted, so forceItems[f] belongs to
    // forces[f]; the division and ship loops rely on the same pairing.
    const auto forceItems = MatchChildren(*this, *invisibleRootItem(), forceNodes);
    for (std::size_t f = 0; f < forces.size(); ++f) {
        const combat::TForce* force = forces[f];
        auto [forceItem, newForce] = forceItems[f];
        std::vector<TWantedNode> divisionNodes;
        for (const combat::TDivision* division : force->Divisions) {
            divisionNodes.push_back({nkDivision, division->Id.Value, TreeLine(*world, *division)});
        }
        const auto divisionItems = MatchChildren(*this, *forceItem, divisionNodes);
        for (std::size_t d = 0; d < force->Divisions.size(); ++d) {
            const combat::TDivision* division = force->Divisions[d];
            auto [divisionItem, newDivision] = divisionItems[d];
            std::vector<TWantedNode> shipNodes;
            for (const combat::TFightingShip* ship : division->Ships) {
                shipNodes.push_back({nkShip, ship->Id.Value, Q(ship->Name)});
            }
            MatchChildren(*this, *divisionItem, shipNodes);
            // Only a newly made node gets the session's selection here; nodes that were kept keep
            // whatever selection they had.
            if (newDivision && division == session_.SelectedDivision()) {
                divisionItem->setSelected(true);
            }
        }
        // The flag and the opening happen only when the force's node is new, so a force the player
        // closed stays closed through later updates.
        if (newForce) {
            if (core::IsOpponent(force->Side)) {
                forceItem->setIcon(
                    0, FlagPicture(world->Folders(),
                                   world->Sides[static_cast<std::size_t>(force->Side)].FlagFile,
                                   kTreeFlagHeight));
            }
            forceItem->setExpanded(true);
        }
    }
}

void TOrderOfBattle::ShowSelected(const combat::TDivision* division) {
    const QSignalBlocker blocker(this);
    // Signals are blocked, so showing the selection made elsewhere does not emit chosen back. A
    // null division only clears the selection.
    clearSelection();
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        QTreeWidgetItem* item = *it;
        if (division != nullptr && IsNode(item, nkDivision, division->Id.Value)) {
            item->setSelected(true);
            setCurrentItem(item);
            scrollToItem(item);
            break;
        }
    }
}

bool TOrderOfBattle::ChooseShip(const combat::TFightingShip* ship) {
    // Signals are not blocked here, so selecting the ship node goes through OnSelection and emits
    // chosen. The answer is false when the tree holds no node for the ship, as for an enemy ship
    // while the player commands a side. The ship must not be null.
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        QTreeWidgetItem* item = *it;
        if (IsNode(item, nkShip, ship->Id.Value)) {
            clearSelection();
            item->setSelected(true);
            setCurrentItem(item);
            scrollToItem(item);
            return true;
        }
    }
    return false;
}

void TOrderOfBattle::RefreshDivisionNode(const combat::TDivision* division) {
    const engine::TBattleState* world = session_.World();
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        // Changes only the text of the division's node, without rebuilding the tree; this is used
        // when only the division's line has changed.
        if (world != nullptr && division != nullptr &&
            IsNode(*it, nkDivision, division->Id.Value)) {
            (*it)->setText(0, TreeLine(*world, *division));
            return;
        }
    }
}

combat::TFightingShip* TOrderOfBattle::ShipOfItem(const QTreeWidgetItem* item) const {
    const engine::TBattleState* world = session_.World();
    // The id is read without checking the node's kind, so callers must check that the node is a
    // ship (or, below, a division) first.
    return world != nullptr && item != nullptr
               ? world->FindShip(combat::TShipId(item->data(0, kIdRole).toInt()))
               : nullptr;
}

combat::TDivision* TOrderOfBattle::DivisionOfItem(const QTreeWidgetItem* item) const {
    const engine::TBattleState* world = session_.World();
    return world != nullptr && item != nullptr
               ? world->FindDivision(combat::TDivisionId(item->data(0, kIdRole).toInt()))
               : nullptr;
}

void TOrderOfBattle::OnSelection() {
    const auto items = selectedItems();
    if (items.isEmpty()) {
        return;
    }
    // Only the first selected node counts. A ship node reports its parent division together with
    // the ship, and a force node emits nothing.
    QTreeWidgetItem* item = items.front();
    const int kind = item->data(0, kKindRole).toInt();
    combat::TFightingShip* ship = nullptr;
    if (kind == nkShip) {
        ship = ShipOfItem(item);
        item = item->parent();
    } else if (kind != nkDivision) {
        return;
    }
    emit chosen(DivisionOfItem(item), ship);
}

// ---- The popup menu -------------------------------------------------------------------------

QTreeWidgetItem* TOrderOfBattle::CurrentTreeItem() const {
    // Falls back to the first selected node when there is no current one.
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr) {
        const auto selected = selectedItems();
        item = selected.isEmpty() ? nullptr : selected.front();
    }
    return item;
}

void TOrderOfBattle::TreeCommand(const QString& entry) {
    // These two commands do not need a node, so they are dispatched before the current node is
    // looked up.
    if (entry == "Find ship...") {
        FindShip();
        return;
    }
    if (entry == "Find subordinates...") {
        FindSubordinates();
        return;
    }
    const engine::TBattleState* world = session_.World();
    QTreeWidgetItem* item = CurrentTreeItem();
    if (item == nullptr || world == nullptr) {
        return;
    }
    const int kind = item->data(0, kKindRole).toInt();
    combat::TFightingShip* ship = kind == nkShip ? ShipOfItem(item) : nullptr;
    combat::TDivision* division = kind == nkDivision ? DivisionOfItem(item) : nullptr;
    core::IMessages& messages = session_.Messages();
    // A watcher leaves every division to the computer, yet may look at all of them.
    const bool watching = world->PlayerSide == core::sideWatching;
    if (entry == "Status...") {
        if (ship != nullptr) {
            const combat::TDivision* own = world->DivisionOfShip(ship);
            // A ship or division of the player's that the computer controls is refused. A watcher
            // passes this test for every ship and division.
            if (!watching && own != nullptr && own->AIControl) {
                messages.Inform("Ship is under AI control!");
                return;
            }
            emit statusRequested(ship);
        } else if (division != nullptr) {
            if (!watching && division->AIControl) {
                messages.Inform("Division is under AI control!");
                return;
            }
            emit ordersRequested(division);
        }
    } else if (entry == "Center map") {
        // A ship centres on herself and a division on its flagship; a force node has neither and
        // centres nothing.
        const combat::TFightingShip* at = ship != nullptr       ? ship
                                          : division != nullptr ? division->Flagship()
                                                                : nullptr;
        if (at != nullptr) {
            emit centreRequested(at->Position());
        }
    } else if (entry == "Detach") {
        // On a division or force node the ship is null, and DetachShip returns without a word.
        DetachShip(ship);
    } else if (entry == "Set target...") {
        // Outside the captain setting, the message says whether manual targeting was refused for a
        // ship or for a division.
        if (world->Rules.RealismSetting != engine::kRealismCaptain) {
            if (ship != nullptr) {
                messages.Inform("No manual targeting for ships on this setting!");
            } else if (division != nullptr) {
                messages.Inform("No manual targeting on this setting!");
            }
        }
    }
}

void TOrderOfBattle::DetachShip(combat::TFightingShip* ship) {
    const engine::TBattleState* world = session_.World();
    if (ship == nullptr || world == nullptr) {
        return;
    }
    core::IMessages& messages = session_.Messages();
    // Only a player's own ship may be detached; a watcher may not detach any.
    if (world->PlayerSide == core::sideWatching || ship->Side != world->PlayerSide) {
        messages.Inform("Ship is under AI control!");
        return;
    }
    // DetachRefusal gives the reason as text; an empty text means the ship may go.
    if (const std::string refusal = engine::DetachRefusal(*world, *ship); !refusal.empty()) {
        messages.Inform(refusal);
        return;
    }
    if (!messages.ConfirmYesNo("Do you want to detach " + ship->Name +
                               " and send her home to closest friendly base?")) {
        return;
    }
    // The tree is rebuilt only when the session accepts the order, so a refused order leaves the
    // tree as it was.
    if (session_.Order(engine::TDetachOrder{ship->Id})) {
        Update();
        emit shipDetached();
    }
}

// Answers every other division of the same force, in the force's order; a null division, no world
// or an unknown force gives an empty list.
std::vector<combat::TDivision*>
TOrderOfBattle::Subordinates(const combat::TDivision* division) const {
    std::vector<combat::TDivision*> result;
    const engine::TBattleState* world = session_.World();
    const combat::TForce* force =
        world != nullptr && division != nullptr ? world->FindForce(division->Force) : nullptr;
    if (force == nullptr) {
        return result;
    }
    for (combat::TDivision* other : force->Divisions) {
        if (other != division) {
            result.push_back(other);
        }
    }
    return result;
}

void TOrderOfBattle::FindSubordinates() {
    if (!session_.RequireDivision()) {
        return;
    }
    const std::vector<combat::TDivision*> others = Subordinates(session_.SelectedDivision());
    if (others.empty()) {
        return;
    }
    QStringList names;
    for (const combat::TDivision* d : others) {
        names << Q(d->DivisionName);
    }
    bool ok = false;
    // The list is not editable, so the text chosen is one of the names, and its index in names is
    // also its index in others.
    const QString chosen =
        QInputDialog::getItem(this, "Find subordinates", "Division", names, 0, false, &ok);
    const auto index = names.indexOf(chosen);
    if (ok && index >= 0) {
        emit divisionSought(others[static_cast<std::size_t>(index)]);
    }
}

void TOrderOfBattle::FindShip() {
    if (session_.World() == nullptr) {
        return;
    }
    const auto entry =
        session_.Messages().InputBox("Find ship", "Enter ship name or part of ship name", "");
    if (!entry) {
        return;
    }
    // The search ignores case and matches part of a name. It takes the first ship node in the
    // tree's order, and only the ships the tree shows can be found. An empty entry matches the
    // first ship.
    const QString wanted = Q(*entry).toUpper();
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->data(0, kKindRole).toInt() == nkShip &&
            item->text(0).toUpper().contains(wanted)) {
            clearSelection();
            item->setSelected(true);
            setCurrentItem(item);
            scrollToItem(item);
            // The focus moves to the tree so that the found ship can be seen as the selection.
            setFocus();
            return;
        }
    }
    session_.Messages().Inform(*entry + " not found!");
}

} // namespace tarnwake::ui
