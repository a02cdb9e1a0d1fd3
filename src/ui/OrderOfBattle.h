#pragma once

#include "map/GeoPos.h"

#include <QTreeWidget>
#include <vector>

class QMenu;

namespace tarnwake::combat {
class TDivision;
class TFightingShip;
} // namespace tarnwake::combat

namespace tarnwake::ui {

class TGameSession;

// The order of battle, the side panel's "OB" tab: the player's forces (both sides' when
// watching), their divisions and their ships. It follows the game in place, so that the nodes
// of what is still in the game stay opened or closed and chosen as the player left them. Its
// popup menu acts on the current node: "Status...", "Center map", "Set target...", "Detach",
// "Find ship..." and "Find subordinates...".
//
// It has no type-ahead: letters would otherwise move its selection, and with it the selected
// division.
class TOrderOfBattle : public QTreeWidget {
    Q_OBJECT
public:
    explicit TOrderOfBattle(TGameSession& session, QWidget* parent = nullptr);

    // Brings the tree up to the game, in the game's order: the nodes of the forces, divisions
    // and ships still in it stay, opened, selected and current as they were, and take their
    // texts anew; new ones join; those gone leave. A new game's world starts from a cleared
    // tree.
    void Update();
    // Marks a division's node (nullptr: none) as the selected and current one; the window,
    // which selected it, hears nothing of it.
    void ShowSelected(const combat::TDivision* division);
    // Chooses a ship's node as a click would; false when the tree has no node for her.
    bool ChooseShip(const combat::TFightingShip* ship);
    void RefreshDivisionNode(const combat::TDivision* division);

    QMenu* Menu() const { return menu_; }
    // Runs a menu entry by its caption ("Status...", "Center map", ...).
    void TreeCommand(const QString& entry);
    // Asks for a name and chooses the first ship whose node holds it.
    void FindShip();
    // "Detach" on a ship of the player's: refused, or confirmed and ordered.
    void DetachShip(combat::TFightingShip* ship);
    // The other divisions of a division's force, in the force's order.
    std::vector<combat::TDivision*> Subordinates(const combat::TDivision* division) const;

    void keyboardSearch(const QString&) override {}

signals:
    // The player chose a division's node, or the node of one of its ships (`ship`; else
    // nullptr).
    void chosen(combat::TDivision* division, combat::TFightingShip* ship);
    void statusRequested(combat::TFightingShip* ship);
    void ordersRequested(combat::TDivision* division);
    void centreRequested(map::TGeoPos position);
    // "Find subordinates..." chose a division to go to.
    void divisionSought(combat::TDivision* division);
    // A ship left her division for home: the selected division's orders may show otherwise.
    void shipDetached();

private:
    void OnSelection();
    void FindSubordinates();
    QTreeWidgetItem* CurrentTreeItem() const;
    combat::TFightingShip* ShipOfItem(const QTreeWidgetItem* item) const;
    combat::TDivision* DivisionOfItem(const QTreeWidgetItem* item) const;

    TGameSession& session_;
    QMenu* menu_ = nullptr;
};

} // namespace tarnwake::ui
