#pragma once

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "core/Folders.h"
#include "engine/entities/Side.h"
#include "map/GeoDataObject.h"
#include "map/GeoPos.h"
#include "results/HighScores.h"
#include "scenario/GameStart.h"
#include "ui/ChartColours.h"
#include "ui/GameSession.h"
#include "ui/OrdersPanel.h"
#include "ui/QtPlatform.h"
#include "ui/QtSound.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QListWidget;
class QFrame;
class QMenu;
class QTimer;

namespace tarnwake::engine {
class TBattleState;
struct TStyledLine;
} // namespace tarnwake::engine

namespace tarnwake::ui {

class TChartView;
class TClockBar;
class TGameController;
class TKeyMap;
class TOrderOfBattle;
class TScenarioOpener;
class TTextBox;
class TdlgShipStatus;
class TdlgDivisionReport;
class TdlgTorpedoTarget;
class TdlgResults;

// The main window: the chart, the toolbar with the clock's controls, the side panel with its
// four tabs (the order of battle, the log, the reports, the objectives), the orders panel, the
// status bar and the inset view. It owns the parts and wires them together; the game's keys are
// its shortcuts (TKeyMap).
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // The status bar: the sides, the weather and wind, the game speed, the clock, the time
    // elapsed, the point under the cursor and the marked point.
    static constexpr int kStatusPanelCount = 7;
    static constexpr int kSidesPanel = 0;
    static constexpr int kWeatherPanel = 1;
    static constexpr int kGameSpeedPanel = 2;
    static constexpr int kClockPanel = 3;
    static constexpr int kElapsedPanel = 4;
    static constexpr int kCursorPanel = 5;
    static constexpr int kMarkPanel = 6;
    // The "Cruise" button's speed in knots.
    static constexpr int kCruiseSpeed = TOrdersPanel::kCruiseSpeed;

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // A new player's first window: most of the screen's free area, centred in it.
    static QRect FirstGeometry(const QRect& available);
    // The sizes a window may be given, by the preferences or for a picture.
    // The scenario the program opens when none is named: a small, quick battle on the North Sea
    // chart.
    static constexpr const char* kDefaultScenario = "Scenarios/Dogger Bank.nsc";
    static constexpr int kSmallestWidth = 200;
    static constexpr int kSmallestHeight = 150;
    static constexpr int kLargestSide = 8000;
    static constexpr double kFirstWindowShare = 0.85;

    TChartView* Chart() const { return chart_; }
    // Shows a loaded world on the chart (nullptr: none); the world must outlive the window
    // or be replaced first.
    void SetWorld(engine::TBattleState* world);
    const engine::TBattleState* World() const { return session_.World(); }
    TGameController& Controller() { return *controller_; }
    QTabWidget* SidePanel() const { return sidePanel_; }
    QLabel* StatusPanel(int index) const;
    void SetStatusText(int index, const QString& text);

    // Message boxes go to `messages` instead of Qt dialogs (nullptr: back to the dialogs):
    // for a run without a screen and for the tests. Must outlive the window or be reset.
    void SetMessages(core::IMessages* messages);
    core::IMessages& Messages() { return session_.Messages(); }
    core::ISound& Sound() { return sound_; }

    // ---- Opening a scenario (TScenarioOpener). The window then owns the world.
    void SetServices(const core::TGameFolders& folders,
                     std::optional<std::uint64_t> firstSeed = std::nullopt);
    bool OpenScenario(const std::filesystem::path& file, int playerSide,
                      const std::string& name = {},
                      std::array<int, 2> forceLevels = {engine::flVariable, engine::flVariable});
    // When there is none to open, the empty chart says why too.
    bool OpenFirstScenario(const std::string& name, int playerSide);
    // Says in a message when the user folder cannot be made or written, for then the
    // preferences, replays and logs are lost. Answers whether it can be.
    bool CheckUserFolder();
    // The window's size and state and the chart style of the last session, from the user
    // folder's preferences; the window then keeps them there as it closes, and says so when
    // it cannot.
    void RestorePreferences();
    // Writes them; false, after a message, when the preferences cannot be written.
    bool KeepPreferences();
    const scenario::TGameSetup& GameSetup() const;
    std::filesystem::path ReplayFile() const;
    bool SaveReplay(const std::filesystem::path& file);
    // Zooms to the player's ships (every ship when watching), or the whole chart.
    void ZoomToPlayerShips();
    // The view a game starts with: a player's view closes in on the own ships step by step
    // (at once when `animate` is false, as for a picture); a watcher's stays on the battle
    // area the scenario shows.
    void ZoomAtStart(bool animate = true);
    bool AutoZooming() const;
    void StopAutoZoom();
    // One step of the closing-in zoom; false once it has stopped.
    bool AutoZoomStep();
    // The closing-in zoom stops before the chart spans fewer globe units than this across
    // its shorter side: about twelve nautical miles, sea room for a lone squadron.
    static constexpr double kAutoZoomFloor = 12.0 * 90'000.0;
    static constexpr int kAutoZoomMilliseconds = 50;
    static constexpr double kAutoZoomFactor = 0.97;

    // ---- The chart's style of sea and land (the player's preference): the chart shows it
    // at once, and every game opened after takes it.
    void SetChartStyle(TChartStyle style);
    TChartStyle ChartStyle() const { return chartStyle_; }

    // ---- Selection and orders (TOrdersPanel)
    combat::TDivision* SelectedDivision() const { return session_.SelectedDivision(); }
    void SelectDivision(combat::TDivision* division);
    bool MayOrder(const combat::TDivision* division) const { return session_.MayOrder(division); }
    bool CommitOrderBoxes();
    void CourseToPixel(const QPointF& pixel);
    // The division whose flagship is drawn within a few pixels of `pixel`, the nearest: one of
    // the player's (or, with `enemy`, an enemy squadron one of whose ships he sees there).
    combat::TDivision* DivisionNear(const QPointF& pixel, bool enemy = false) const;
    // The ship status window for a ship: the full view of the player's own ships (every ship
    // when watching), the outside view of an identified enemy; an enemy not yet identified
    // shows nothing.
    void ShowShipStatus(combat::TFightingShip* ship);
    TdlgShipStatus* ShipStatusWindow() const { return shipStatus_; }
    // The division orders window for one of the player's divisions; `courseValue` 999 shows
    // the division's own course.
    void ShowDivisionOrders(combat::TDivision* division, int courseValue = 999);
    TdlgDivisionReport* DivisionOrdersWindow() const { return divisionReport_; }
    // The torpedo window of one of the player's ships ("Captain's mode").
    void ShowTorpedoTarget(combat::TFightingShip* ship);
    TdlgTorpedoTarget* TorpedoWindow() const { return torpedoTarget_; }
    // Whether the chart waits for a click: a course for the orders window, or its target.
    bool PickingCourseForOrders() const { return dialogPickCourse_; }
    bool PickingDivisionTarget() const { return pickDivisionTarget_; }
    // The force flagship's "Order flotilla attack", as the chart shows it.
    bool FlotillaAttackDisplay() const { return flotillaAttackDisplay_; }
    // The chart point marked by a double click.
    std::optional<map::TGeoPos> MarkedPoint() const;
    // A chart point as the status bar shows it: its position, and its range and bearing from
    // the selected division's flagship when there is one.
    QString PointText(const map::TGeoPos& p) const;
    // "Great Britain - Germany": the player's side first (side 0 first when watching).
    QString SidesText() const;

    // ---- The inset view: one ship enlarged in a small chart of its own.
    TChartView* Inset() const { return inset_; }
    combat::TFightingShip* InsetShip() const;
    // Shows a ship in the inset unless it is locked to another (`force`: even then).
    void SetInsetShip(combat::TFightingShip* ship, bool force = false);

    // ---- The order-of-battle tree (TOrderOfBattle) and its popup menu, for the node that is
    // current.
    QMenu* TreeMenu() const;
    void TreeCommand(const QString& entry);
    void DetachShip(combat::TFightingShip* ship);
    std::vector<combat::TDivision*> Subordinates(const combat::TDivision* division) const;
    // Selects a division and centres the chart on it.
    void GoToDivision(combat::TDivision* division);

    // ---- Controls, by the hint text of their toolbar button.
    QAction* Action(const QString& hint) const;
    TCourseBox* CourseBox() const { return orders_->CourseBox(); }
    QSpinBox* SpeedBox() const { return orders_->SpeedBox(); }
    QCheckBox* TurnTogetherBox() const { return orders_->TurnTogetherBox(); }
    QComboBox* GameSpeedBox() const;
    QComboBox* ShipNamesBox() const { return shipNames_; }
    QToolButton* SpeedUpButton() const;
    QToolButton* SpeedDownButton() const;
    QPushButton* SqMaxButton() const { return orders_->SqMaxButton(); }
    QPushButton* MedButton() const { return orders_->MedButton(); }
    QPushButton* CruiseButton() const { return orders_->CruiseButton(); }
    QTreeWidget* ShipTree() const;
    QTextEdit* LogView() const { return log_; }
    QLineEdit* LogFilter() const;
    QTextEdit* Briefing() const { return briefing_; }
    QListWidget* ObjectiveList() const { return objectives_; }
    // The contact reports in hand, newest first; a click centres the chart on one.
    QListWidget* ReportList() const { return reports_; }
    // A click on a line of the log (its index among the displayed lines): a division is
    // selected, a ship of the player's shown; the right button centres the chart on it.
    void LogLineClicked(int line, Qt::MouseButton button);
    // "Paused", "Pause pending" or empty while running.
    QString PauseCaption() const;
    // The results window of the game that ended, while it is open.
    TdlgResults* Results() const;
    // The open scenario's high scores, as read when it opened and raised since.
    const results::THighScores& HighScores() const { return highScores_; }

public slots:
    void Turn();
    void RunFive();
    void RunUntilStopped();
    void Pause();
    void SpeedUp();
    void SpeedDown();
    void EndGame();
    // The results window; without points after "End game", which records nothing.
    void ShowResults(bool withPoints);
    void FindShip();
    void ShowFullLog();
    void OpenScenarioDialog();
    void AnalyseBattleDialog();
    void SaveReplayDialog();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar();
    QAction* AddAction(const QString& hint, const QString& text, const QString& longHint = {});
    // The parts of a game that opened; the window shows its world.
    void GameOpened(engine::TBattleState* world, const std::filesystem::path& file);
    void FillObjectives();
    // Each objective's line shows how it stands.
    void RefreshObjectiveStatus();
    void FillReports();
    void ApplyObjectiveVisibility();
    void RefreshLog();
    // The ship a log line is about (afloat or sunk), and whether the filter keeps the line.
    const combat::TFightingShip* LogLineShip(const engine::TStyledLine& line) const;
    bool LogLinePasses(const engine::TStyledLine& line, const QString& filter) const;
    // Chooses a ship as a click on her name in the log does.
    void SelectShip(combat::TFightingShip* ship);
    void RefreshStatus();
    void RefreshRunControls();
    void RefreshOrders();
    void OnMinuteFinished();
    void OnChartClicked(QPointF pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The player chose a division's node in the order of battle, or one of its ships.
    void OnTreeSelection(combat::TDivision* division, combat::TFightingShip* ship);
    void OnChartDoubleClicked();
    void OnCursorMoved(QPointF pixel);
    void RefreshMarkPanel();
    void OnObjectivesMenu(const QPoint& at);
    // Leaves the modes that wait for a chart click.
    void EndChartModes();
    void UpdateInset();
    void PlaceInset();
    combat::TFightingShip* FirstPlayerShip() const;
    // The box round the player's ships (every ship when watching); empty when none.
    std::optional<map::TGeoRect> PlayerShipsBox() const;
    // "Time of sunrise and sunset" for the selected division's flagship.
    void ShowSunTimes();
    void FollowLockedDivision();

    TQtMessages messages_;
    TGameSession session_{messages_};
    TQtSound sound_;
    TChartView* chart_ = nullptr;
    TGameController* controller_ = nullptr;
    // Made before the first game opens and let go of after the world is, in the destructor.
    std::unique_ptr<TScenarioOpener> opener_;
    TClockBar* clock_ = nullptr;
    TOrdersPanel* orders_ = nullptr;
    QTabWidget* sidePanel_ = nullptr;
    TOrderOfBattle* tree_ = nullptr;
    std::array<QLabel*, 2> sideFlags_{};
    QTextEdit* log_ = nullptr;
    TTextBox* logFilter_ = nullptr;
    // The line of the displayed log that each row of the log view shows (the filter leaves
    // some out).
    std::vector<int> logRows_;
    QListWidget* objectives_ = nullptr;
    QListWidget* reports_ = nullptr;
    QTextEdit* briefing_ = nullptr;
    QWidget* objectivesPage_ = nullptr;
    std::array<QLabel*, kStatusPanelCount> statusPanels_{};
    std::map<QString, QAction*> actions_;
    QComboBox* shipNames_ = nullptr;
    bool pickCourse_ = false;
    bool awaitingMark_ = false;
    QTimer* autoZoom_ = nullptr;
    QFrame* insetFrame_ = nullptr;
    TChartView* inset_ = nullptr;
    QLabel* insetCaption_ = nullptr;
    combat::TShipId insetShipId_;
    TdlgShipStatus* shipStatus_ = nullptr;
    TdlgDivisionReport* divisionReport_ = nullptr;
    TdlgTorpedoTarget* torpedoTarget_ = nullptr;
    bool dialogPickCourse_ = false;
    bool pickDivisionTarget_ = false;
    bool flotillaAttackDisplay_ = false;
    TChartStyle chartStyle_ = csPrintedChart;
    bool keepsPreferences_ = false;
    std::array<QAction*, 2> chartStyleActions_{};
    results::THighScores highScores_;
    QPointer<TdlgResults> results_;
};

} // namespace tarnwake::ui
