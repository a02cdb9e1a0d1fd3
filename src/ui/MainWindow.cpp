/*
 * Builds the game's main window and routes player actions through it: the chart on the left, and
 * on the right tabs for the order of battle, filtered log, reports and objectives over an orders
 * panel, with status panels, toolbar and menus around them. The scenario opener hands each new
 * world to GameOpened, whose SetWorld passes it to the controller, inset, session and chart and
 * rebuilds every panel. Controller signals drive refreshes after each minute and each sub-step,
 * and chart clicks are resolved through a chain of pick modes. The orders, torpedo and ship
 * windows are made on first use and deleted when the world changes.
 */
#include "ui/MainWindow.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "combat/Visibility.h"
#include "core/Colour.h"
#include "core/ProfileFile.h"
#include "core/Text.h"
#include "engine/BattleState.h"
#include "engine/GameSpeed.h"
#include "engine/SideView.h"
#include "engine/entities/Objective.h"
#include "engine/phases/ContactReports.h"
#include "engine/phases/Movement.h"
#include "engine/phases/Weather.h"
#include "map/Geometry.h"
#include "scenario/Environment.h"
#include "scenario/GameStart.h"
#include "ui/AnalyseBattleDialog.h"
#include "ui/ChartPosition.h"
#include "ui/ChartView.h"
#include "ui/ClockBar.h"
#include "ui/DivisionReport.h"
#include "ui/GameController.h"
#include "ui/KeyMap.h"
#include "ui/OpenScenarioDialog.h"
#include "ui/OrderOfBattle.h"
#include "ui/Pictures.h"
#include "ui/ResultsDialog.h"
#include "ui/ScenarioOpener.h"
#include "ui/ShipStatus.h"
#include "ui/TextBox.h"
#include "ui/ToolIcons.h"
#include "ui/TorpedoTarget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace tarnwake::ui {

namespace {
// The default main-window size of a new player's preferences.
constexpr int kDefaultWidth = 1000;
constexpr int kDefaultHeight = 719;
// The side panel's starting width; the splitter gives the chart the rest of the default width,
// 1000 - 260 = 740 pixels.
constexpr int kSidePanelWidth = 260;
// How close (pixels) a click must come to a division's flagship to pick the division.
constexpr double kPickRadius = 10.0;
// Base point size of log lines; RefreshLog adds each line's own size step, so a step of 2 gives 11
// pt.
constexpr int kLogPointSize = 9;
// The flags either side of the sides' names in the status bar.
constexpr int kStatusFlagHeight = 14;
// The inset view: its size, and how many ship lengths its shorter side spans.
constexpr int kInsetWidth = 240;
constexpr int kInsetHeight = 170;
// Gap between the inset frame and the chart's right and bottom edges, used by PlaceInset.
constexpr int kInsetMargin = 8;
constexpr double kInsetShipLengths = 4.0;
// Ship lengths are divided by this to get yards, so UpdateInset treats them as feet.
constexpr double kFeetPerYard = 3.0;
// A bigger share of the closing-in zoom's stop test goes to the height: the toolbar and the
// flags' names need room above and below a fleet.
constexpr double kAutoZoomWidthShare = 0.97;
// AutoZoomStep declines once the box would take more than 90% of the visible height or 97% of the
// width: with 10,000 units visible in height, the box may be at most 9,000 high.
constexpr double kAutoZoomHeightShare = 0.9;
// The closing-in zoom gives up after this many steps, whatever happens.
constexpr int kAutoZoomMaxSteps = 1000;
// How long a notice of the machine (not of the game) stays in the status bar.
constexpr int kNoticeMilliseconds = 10000;

// The toolbar buttons of features still to come.
const char* const kComingLater = "Coming later";
// Dynamic property set on each such action, so the buttons of features still to come can be told
// apart from ones merely disabled.
const char* const kComingLaterProperty = "comingLater";

const char* const kEndGameQuestion = "Exit scenario? You will not get any victory\rpoints if you "
                                     "exit the scenario before it is over!";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

combat::TShipId IdOf(const combat::TFightingShip* ship) {
    return ship != nullptr ? ship->Id : combat::TShipId();
}

// The window's size and state and the chart's style (0 a printed chart's, 1 the bright one)
// in the preferences.
constexpr const char* kFormSection = "MainForm";
constexpr const char* kChartSection = "Chart";
// Value written for MainFormState when the window is maximised; RestorePreferences maximises only
// on this exact value, so anything else read back means a normal window.
constexpr int kStateMaximised = 2;

QColor ToQColor(core::TColor colour) {
    // The colour goes through core's RGB triple; RefreshLog then writes it as a CSS colour name in
    // each line's style.
    const core::TRgb rgb = core::ColorToRgb(colour);
    return QColor(rgb.r, rgb.g, rgb.b);
}

} // namespace

// ---- The window -----------------------------------------------------------------------------

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), messages_(this) {
    setWindowTitle("Tarnwake");
    resize(kDefaultWidth, kDefaultHeight);
    // The controller and the opener come first: the toolbar, the key map and the connections below
    // all refer to them.
    controller_ = new TGameController(this);
    opener_ = std::make_unique<TScenarioOpener>(session_, sound_, this);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    chart_ = new TChartView(splitter);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    sidePanel_ = new QTabWidget(right);
    sidePanel_->setObjectName("sidePanel");
    // Built on the shared session, as the orders panel below is, so both work from the same
    // session as the window.
    tree_ = new TOrderOfBattle(session_);
    sidePanel_->addTab(tree_, "OB");
    auto* logPage = new QWidget;
    auto* logLayout = new QVBoxLayout(logPage);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logFilter_ = new TTextBox;
    logFilter_->setObjectName("logFilter");
    logFilter_->setPlaceholderText("Filter: a ship or division");
    logFilter_->setClearButtonEnabled(true);
    logLayout->addWidget(logFilter_);
    log_ = new QTextEdit;
    log_->setObjectName("log");
    log_->setReadOnly(true);
    logLayout->addWidget(log_, 1);
    sidePanel_->addTab(logPage, "Log");
    // Every change of the filter text rebuilds the whole log from the world's displayed lines.
    connect(logFilter_, &QLineEdit::textChanged, this, [this] { RefreshLog(); });
    // When the filter box reports it is done, the keyboard goes back to the chart, where the
    // game's shortcuts and the arrow keys act.
    connect(logFilter_, &TTextBox::done, this, [this] { chart_->setFocus(Qt::OtherFocusReason); });
    reports_ = new QListWidget;
    reports_->setObjectName("reports");
    sidePanel_->addTab(reports_, "Reports");
    objectivesPage_ = new QWidget;
    auto* objectivesLayout = new QVBoxLayout(objectivesPage_);
    objectives_ = new QListWidget;
    objectives_->setObjectName("objectives");
    briefing_ = new QTextEdit;
    briefing_->setObjectName("briefing");
    briefing_->setReadOnly(true);
    objectivesLayout->addWidget(objectives_);
    objectivesLayout->addWidget(briefing_);
    sidePanel_->addTab(objectivesPage_, "Objectives");
    rightLayout->addWidget(sidePanel_, 1);
    orders_ = new TOrdersPanel(session_, chart_, right);
    rightLayout->addWidget(orders_);

    splitter->addWidget(chart_);
    splitter->addWidget(right);
    // Stretch 1 against 0: on resize the chart takes all the extra width and the side panel keeps
    // its size.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({kDefaultWidth - kSidePanelWidth, kSidePanelWidth});
    setCentralWidget(splitter);

    // Panels from kCursorPanel on get stretch 2 and the others 1, so those panels take twice the
    // spare room; the array index is the panel number that SetStatusText uses.
    for (int i = 0; i < kStatusPanelCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("statusPanel%1").arg(i));
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(60);
        // Permanent panels: a toolbar hint shown in the status bar never hides the clock.
        statusBar()->addPermanentWidget(label, i >= kCursorPanel ? 2 : 1);
        statusPanels_[static_cast<std::size_t>(i)] = label;
    }
    SetStatusText(kSidesPanel, "No scenario open");
    // The two sides' flags stand either side of their names.
    for (int i = 0; i < 2; ++i) {
        auto* flag = new QLabel(this);
        flag->setObjectName(QString("sideFlag%1").arg(i));
        // Inserted in turn: the first flag goes to position 0, before panel 0; the second then
        // goes to position 2, right after panel 0, so panel 0 sits between the two flags.
        statusBar()->insertPermanentWidget(i == 0 ? 0 : 2, flag);
        sideFlags_[static_cast<std::size_t>(i)] = flag;
    }

    // The toolbar makes clock_, so it must be built before the key map, which takes the clock bar
    // by reference.
    BuildToolBar();
    // The key map is parented to the window in its own constructor, so the window deletes it.
    new TKeyMap(*this, *clock_);
    auto* gameMenu = menuBar()->addMenu("&Game");
    auto* open = gameMenu->addAction("Open scenario...");
    connect(open, &QAction::triggered, this, &TfrmMain::OpenScenarioDialog);
    auto* analyse = gameMenu->addAction("Analyse battle...");
    connect(analyse, &QAction::triggered, this, &TfrmMain::AnalyseBattleDialog);
    auto* saveReplay = gameMenu->addAction("Save replay...");
    connect(saveReplay, &QAction::triggered, this, &TfrmMain::SaveReplayDialog);
    auto* find = gameMenu->addAction("Find ship...");
    connect(find, &QAction::triggered, this, &TfrmMain::FindShip);
    gameMenu->addSeparator();
    auto* quit = gameMenu->addAction("Exit");
    // Exit closes the window, which goes through closeEvent and so writes the preferences when
    // they are kept.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    auto* viewMenu = menuBar()->addMenu("&View");
    QMenu* styleMenu = viewMenu->addMenu("Chart style");
    // Action i stands for style i: SetChartStyle checks only the action whose index equals the
    // style.
    for (std::size_t i = 0; i < kChartStyleNames.size(); ++i) {
        QAction* action = styleMenu->addAction(kChartStyleNames[i]);
        action->setCheckable(true);
        action->setObjectName(QString("chartStyle%1").arg(i));
        const auto style = static_cast<TChartStyle>(i);
        connect(action, &QAction::triggered, this, [this, style] { SetChartStyle(style); });
        chartStyleActions_[i] = action;
    }

    // A machine without a sound device plays silently; the status bar says so once. Not the
    // battle's log: that belongs to the game, which must not depend on the machine it runs on.
    sound_.SetNoDeviceNotice(
        [this](const QString& text) { statusBar()->showMessage(text, kNoticeMilliseconds); });
    // A damaged sound or flag file is named there too, once, and the game goes on without it.
    sound_.SetUnreadableFileNotice(
        [this](const QString& text) { statusBar()->showMessage(text, kNoticeMilliseconds); });
    // This notice is the program's rather than the window's, so the destructor sets it back to
    // empty.
    SetUnreadableFlagNotice(
        [this](const QString& text) { statusBar()->showMessage(text, kNoticeMilliseconds); });
    // After each full minute every panel catches up; see OnMinuteFinished.
    connect(controller_, &TGameController::minuteFinished, this, &TfrmMain::OnMinuteFinished);
    // Sub-steps within a minute only move the view, the inset and the chart drawing, not the
    // panels.
    connect(controller_, &TGameController::subStepped, this, [this] {
        FollowLockedDivision();
        UpdateInset();
        chart_->update();
    });
    // A results window raised by the controller counts points; the one EndGame opens does not.
    connect(controller_, &TGameController::resultsDue, this, [this] { ShowResults(true); });
    connect(controller_, &TGameController::stateChanged, this, &TfrmMain::RefreshRunControls);
    // A new report refills the list; only a report flagged to come forward switches the tab to it.
    connect(controller_, &TGameController::reportDelivered, this, [this](bool bringForward) {
        FillReports();
        if (bringForward) {
            sidePanel_->setCurrentWidget(reports_);
        }
    });
    // Opening the reports or objectives tab refreshes its contents first.
    connect(sidePanel_, &QTabWidget::currentChanged, this, [this] {
        if (sidePanel_->currentWidget() == reports_) {
            FillReports();
        } else if (sidePanel_->currentWidget() == objectivesPage_) {
            RefreshObjectiveStatus();
        }
    });
    connect(reports_, &QListWidget::itemClicked, this, [this](const QListWidgetItem* item) {
        // The item keeps only the report's id, looked up anew on each click, so an item whose
        // report is gone does nothing.
        const engine::TReport* report =
            World() != nullptr
                ? World()->FindReport(engine::TReportId(item->data(Qt::UserRole).toInt()))
                : nullptr;
        if (report != nullptr) {
            chart_->SetCentre(report->ChartPosition);
        }
    });
    connect(controller_, &TGameController::runEnded, this, [this] {
        // The window updates the tree here and on a new world rather than after each minute; the
        // reports and run controls catch up too.
        tree_->Update();
        FillReports();
        RefreshRunControls();
        // The replay of the game so far is kept whenever the clock stops.
        opener_->KeepReplay();
    });
    connect(chart_, &TChartView::ChartClicked, this, &TfrmMain::OnChartClicked);
    connect(chart_, &TChartView::ChartDoubleClicked, this, &TfrmMain::OnChartDoubleClicked);
    // A wheel zoom by the player cancels the closing-in zoom, so the timer does not override the
    // player's own choice.
    connect(chart_, &TChartView::WheelZoomed, this, &TfrmMain::StopAutoZoom);
    connect(chart_, &TChartView::CursorMoved, this, &TfrmMain::OnCursorMoved);
    // Each timer tick takes one AutoZoomStep; the first step that declines stops the timer.
    autoZoom_ = new QTimer(this);
    autoZoom_->setInterval(kAutoZoomMilliseconds);
    connect(autoZoom_, &QTimer::timeout, this, [this] {
        if (!AutoZoomStep()) {
            StopAutoZoom();
        }
    });

    // The inset sits in a frame of its own over the chart's lower left corner.
    insetFrame_ = new QFrame(chart_);
    insetFrame_->setObjectName("insetFrame");
    insetFrame_->setFrameShape(QFrame::Box);
    insetFrame_->setLineWidth(2);
    insetFrame_->setFixedSize(kInsetWidth, kInsetHeight);
    auto* insetLayout = new QVBoxLayout(insetFrame_);
    insetLayout->setContentsMargins(2, 2, 2, 2);
    // A second chart view with the compass, division names, scale and ship names turned off;
    // UpdateInset centres and zooms it on one ship.
    inset_ = new TChartView(insetFrame_);
    inset_->setObjectName("inset");
    inset_->setMinimumSize(0, 0);
    inset_->SetShowCompass(false);
    inset_->SetShowDivisionNames(false);
    inset_->SetShowScale(false);
    insetCaption_ = new QLabel(insetFrame_);
    insetCaption_->setObjectName("insetCaption");
    insetCaption_->setAlignment(Qt::AlignCenter);
    insetCaption_->setStyleSheet("QLabel { font-weight: bold; }");
    insetLayout->addWidget(insetCaption_);
    insetLayout->addWidget(inset_, 1);
    inset_->SetShipNameMode(snNone);
    insetFrame_->hide();
    // The window filters the chart's events to move the inset when the chart is resized; see
    // eventFilter.
    chart_->installEventFilter(this);

    connect(tree_, &TOrderOfBattle::chosen, this, &TfrmMain::OnTreeSelection);
    connect(tree_, &TOrderOfBattle::statusRequested, this, &TfrmMain::ShowShipStatus);
    connect(tree_, &TOrderOfBattle::ordersRequested, this, [this](combat::TDivision* division) {
        SelectDivision(division);
        ShowDivisionOrders(division);
    });
    connect(tree_, &TOrderOfBattle::centreRequested, this,
            [this](map::TGeoPos position) { chart_->SetCentre(position); });
    connect(tree_, &TOrderOfBattle::divisionSought, this, &TfrmMain::GoToDivision);
    connect(tree_, &TOrderOfBattle::shipDetached, this, &TfrmMain::RefreshOrders);
    connect(clock_, &TClockBar::speedChanged, this, &TfrmMain::RefreshRunControls);
    // Before the opener lets go of a game, the window drops the world from every view and panel.
    connect(opener_.get(), &TScenarioOpener::closing, this, [this] { SetWorld(nullptr); });
    connect(opener_.get(), &TScenarioOpener::opened, this, &TfrmMain::GameOpened);
    // With no game open, the chart shows the reason in place of a chart.
    connect(opener_.get(), &TScenarioOpener::noGame, this,
            [this](const QString& why) { chart_->SetNoWorldText("No scenario open\n\n" + why); });
    objectives_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(objectives_, &QWidget::customContextMenuRequested, this, &TfrmMain::OnObjectivesMenu);
    // Clicking an objective only redraws the chart; locating it is done from the context menu.
    connect(objectives_, &QListWidget::itemClicked, chart_, &TChartView::Redraw);
    // Log clicks are caught on the viewport, where the mouse events arrive; eventFilter turns them
    // into line clicks.
    log_->viewport()->installEventFilter(this);
    RefreshRunControls();
    RefreshOrders();
    // The printed-chart style is applied at start; RestorePreferences may switch it afterwards.
    SetChartStyle(csPrintedChart);
    // The game's keys are ready as the window opens.
    chart_->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::SetMessages(core::IMessages* messages) {
    // A null pointer returns to the window's own messages_; the opener is then told to follow the
    // session's new target.
    session_.SetMessages(messages != nullptr ? *messages : messages_);
    opener_->FollowMessages();
}

TfrmMain::~TfrmMain() {
    // The flag notice is the program's, not this window's: it must not outlive the window.
    SetUnreadableFlagNotice({});
    // The world goes first, while the chart, the timers and the message boxes it refers to
    // are still there.
    controller_->SetWorld(nullptr);
    delete shipStatus_;
    shipStatus_ = nullptr;
    delete torpedoTarget_;
    torpedoTarget_ = nullptr;
    delete divisionReport_;
    divisionReport_ = nullptr;
    inset_->SetWorld(nullptr);
    chart_->SetWorld(nullptr);
    opener_.reset();
}

void TfrmMain::SetChartStyle(TChartStyle style) {
    chartStyle_ = style;
    // Checks the style's own menu action and clears the others.
    for (std::size_t i = 0; i < chartStyleActions_.size(); ++i) {
        chartStyleActions_[i]->setChecked(i == static_cast<std::size_t>(style));
    }
    // The style's colours are laid over the chart's current ones, and the same set goes to the
    // inset so both views match.
    const TChartColours colours = StyleColours(chart_->Colours(), style);
    chart_->SetColours(colours);
    inset_->SetColours(colours);
    // With no world there is nothing cached to throw away; the repaint alone is enough.
    if (World() != nullptr) {
        chart_->InvalidateCache();
        inset_->InvalidateCache();
    }
    chart_->update();
}

QRect TfrmMain::FirstGeometry(const QRect& available) {
    // The first window on a screen takes kFirstWindowShare of each side of the available area and
    // is centred in it; with a share of 0.5, a 1920 x 1040 area gives 960 x 520.
    const QSize size(static_cast<int>(available.width() * kFirstWindowShare),
                     static_cast<int>(available.height() * kFirstWindowShare));
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(available.center());
    return geometry;
}

QAction* TfrmMain::AddAction(const QString& hint, const QString& text, const QString& longHint) {
    QAction* action = NewToolAction(hint, text, longHint, this);
    // Actions are keyed by their hint text, so Action("End game") and the other lookups in this
    // file depend on these exact strings; a second action with the same hint replaces the first in
    // the map.
    actions_[hint] = action;
    return action;
}

QAction* TfrmMain::Action(const QString& hint) const {
    const auto it = actions_.find(hint);
    // A missing hint gives nullptr; RefreshOrders, SetInsetShip and several other callers check
    // for it.
    return it == actions_.end() ? nullptr : it->second;
}

void TfrmMain::BuildToolBar() {
    // Buttons appear on the bar in the order of the add and later calls below.
    QToolBar* bar = addToolBar("Tools");
    bar->setObjectName("toolBar");
    bar->setMovable(false);
    // Icons alone: the hints are the tooltips, and every button fits on one row.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Connects the action's triggered signal to slot, a member function or a lambda; a lambda
    // taking bool gets the checked state of a checkable action.
    auto add = [&](const QString& hint, const QString& text, auto slot,
                   const QString& longHint = {}) {
        QAction* action = AddAction(hint, text, longHint);
        bar->addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // These actions are added and disabled but connected to nothing.
    auto later = [&](const QString& hint, const QString& text) {
        // A feature still to come: shown with its hint, not yet usable, and saying so.
        QAction* action = AddAction(hint, text, hint + " - " + kComingLater);
        action->setEnabled(false);
        action->setProperty(kComingLaterProperty, true);
        bar->addAction(action);
        return action;
    };

    add(
        "Zoom in", "+", [this] { chart_->ZoomIn(); }, "Zoom in map display");
    add(
        "Zoom out", "-", [this] { chart_->ZoomOut(); }, "Zoom out map display");
    add("Zoom out x 5", "-5", [this] { chart_->ZoomOutFar(); });
    // Checking the lock recentres on the selected division at once; FollowLockedDivision keeps
    // doing so after each sub-step and minute while the action stays checked.
    QAction* lock = add("Lock view to division", "Lock", [this] { FollowLockedDivision(); });
    lock->setCheckable(true);
    // The clock bar puts its own controls on the same bar; they are registered by object name so
    // that Action finds them too.
    clock_ = new TClockBar(session_, *controller_, bar, chart_, this);
    for (QAction* action : clock_->Actions()) {
        actions_[action->objectName()] = action;
    }
    bar->addSeparator();
    add("Zoom to view all ships", "All", &TfrmMain::ZoomToPlayerShips);
    // Each range-ring button flips one flag of the chart's range rings through a pointer to
    // member, leaving the others as they were.
    const auto ring = [&](const QString& hint, const QString& text, bool TRangeRings::*flag) {
        QAction* action = add(hint, text, [this, flag](bool on) {
            TRangeRings rings = chart_->RangeRings();
            rings.*flag = on;
            // Shift held on the button: round all the player's divisions.
            if (on) {
                // Shift is read only as a ring is turned on; turning one off leaves allDivisions
                // as it was.
                rings.allDivisions = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
            }
            chart_->SetRangeRings(rings);
        });
        action->setCheckable(true);
    };
    ring("Show sighting ranges", "Sight", &TRangeRings::sighting);
    ring("Show gun ranges", "Guns", &TRangeRings::guns);
    QAction* fireLines =
        add("Show fire lines", "Fire", [this](bool on) { chart_->SetShowFireLines(on); });
    fireLines->setCheckable(true);
    later("Show submarines", "Subs");
    ring("Show endurance circle", "Fuel", &TRangeRings::endurance);
    QAction* names =
        add("Show division names", "Names", [this](bool on) { chart_->SetShowDivisionNames(on); });
    names->setCheckable(true);
    // The button starts in step with whatever the chart shows at start.
    names->setChecked(chart_->ShowDivisionNames());
    QAction* allObjectives = add("Show all objectives", "Obj", [this] {
        ApplyObjectiveVisibility();
        chart_->update();
    });
    allObjectives->setCheckable(true);
    // Combo index i is ship-name mode i, so the names in kShipNameModeNames must stay in the
    // enum's order.
    shipNames_ = new QComboBox(bar);
    shipNames_->setObjectName("shipNames");
    shipNames_->setToolTip("Ship names");
    for (const char* mode : kShipNameModeNames) {
        shipNames_->addItem(mode);
    }
    bar->addWidget(shipNames_);
    connect(shipNames_, &QComboBox::activated, this,
            [this](int index) { chart_->SetShipNameMode(static_cast<TShipNameMode>(index)); });
    later("Preferences", "Prefs");
    add("End game", "End", &TfrmMain::EndGame);
    later("Save game", "Save");
    later("All the world's fighting ships", "Ships");
    add("View all log entries", "Log", &TfrmMain::ShowFullLog);
    add("Time of sunrise and sunset", "Sun", &TfrmMain::ShowSunTimes);
    later("Show track chart (available after the battle)", "Tracks");
    QAction* inset = add("Show enlarged inset view", "Inset", [this](bool on) {
        if (!on) {
            insetFrame_->hide();
            return;
        }
        inset_->SetColours(chart_->Colours());
        QAction* locked = Action("Lock to current ship");
        // The inset's ship is kept only while Lock to current ship is checked and that ship can
        // still be found; otherwise a new one is chosen.
        if (InsetShip() == nullptr || locked == nullptr || !locked->isChecked()) {
            // The selected division's flagship, else the first of the player's ships.
            const combat::TDivision* division = SelectedDivision();
            combat::TFightingShip* flagship = division != nullptr ? division->Flagship() : nullptr;
            // With no flagship selected, the first in-play ship of the player's side is shown.
            insetShipId_ = IdOf(flagship != nullptr ? flagship : FirstPlayerShip());
        }
        PlaceInset();
        insetFrame_->show();
        insetFrame_->raise();
        UpdateInset();
    });
    inset->setCheckable(true);
    later("Emergency activation", "Emerg");
    add("Pick course from map", "Pick", [this] {
        if (!session_.RequireDivision()) {
            return;
        }
        // The mode lasts until the next left click on the chart, which OnChartClicked turns into a
        // course; a Shift release also consults it and EndChartModes clears it.
        pickCourse_ = true;
        chart_->setCursor(Qt::CrossCursor);
    });
    later("Set division target", "Target");
    // Does nothing when clicked: only its checked state matters, read by SetInsetShip and the
    // inset button.
    QAction* lockShip = add("Lock to current ship", "LockShip", [] {});
    lockShip->setCheckable(true);
}

QLabel* TfrmMain::StatusPanel(int index) const {
    // An index outside 0 to kStatusPanelCount - 1 gives nullptr, which SetStatusText ignores.
    if (index < 0 || index >= kStatusPanelCount) {
        return nullptr;
    }
    return statusPanels_[static_cast<std::size_t>(index)];
}

void TfrmMain::SetStatusText(int index, const QString& text) {
    constexpr int kPanelPadding = 16;
    if (QLabel* label = StatusPanel(index)) {
        label->setText(text);
        // The fixed panels are never cut short; the two that follow the mouse stretch.
        if (index < kCursorPanel) {
            // A fixed panel grows to its text plus 16 pixels and does not shrink below it: a text
            // 120 pixels wide sets the minimum to 136.
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + kPanelPadding);
        }
    }
}

// Replaces the world everywhere in one pass; the opener's closing signal calls it with nullptr and
// GameOpened with the new world.
void TfrmMain::SetWorld(engine::TBattleState* world) {
    // Every mode and window tied to the old world ends first, before any view gets the new one.
    StopAutoZoom();
    pickCourse_ = false;
    awaitingMark_ = false;
    insetShipId_ = {};
    // The windows show ships and divisions of the world going away.
    delete shipStatus_;
    shipStatus_ = nullptr;
    delete torpedoTarget_;
    torpedoTarget_ = nullptr;
    delete divisionReport_;
    divisionReport_ = nullptr;
    dialogPickCourse_ = false;
    pickDivisionTarget_ = false;
    flotillaAttackDisplay_ = false;
    // Controller first, then the inset, the chart's selection, the session (which clears the
    // selected id) and the chart itself; the panels are rebuilt only once all of them hold the new
    // world.
    controller_->SetWorld(world);
    inset_->SetWorld(world);
    chart_->SetSelectedDivision(nullptr);
    session_.SetWorld(world);
    chart_->SetWorld(world);
    // The tree is emptied before the update so that no entry of the old world survives.
    tree_->clear();
    tree_->Update();
    FillObjectives();
    FillReports();
    ApplyObjectiveVisibility();
    RefreshLog();
    RefreshStatus();
    RefreshRunControls();
    RefreshOrders();
}

void TfrmMain::SetServices(const core::TGameFolders& folders,
                           std::optional<std::uint64_t> firstSeed) {
    opener_->SetServices(folders, firstSeed);
}

combat::TFightingShip* TfrmMain::InsetShip() const {
    return World() != nullptr ? World()->FindShip(insetShipId_) : nullptr;
}

std::filesystem::path TfrmMain::ReplayFile() const {
    return opener_->ReplayFile();
}

bool TfrmMain::SaveReplay(const std::filesystem::path& file) {
    return opener_->SaveReplay(file);
}

void TfrmMain::SaveReplayDialog() {
    opener_->SaveReplayDialog();
}

void TfrmMain::RestorePreferences() {
    // Without folders there is no preferences file and keepsPreferences_ stays false, so closing
    // the window writes nothing.
    const auto& folders = opener_->Folders();
    if (!folders) {
        return;
    }
    keepsPreferences_ = true;
    const core::TProfileFile prefs(folders->PreferencesFile());
    const int w = prefs.ReadInteger(kFormSection, "MainFormWidth", 0);
    const int h = prefs.ReadInteger(kFormSection, "MainFormHeight", 0);
    // A saved size is used only within kSmallestWidth, kSmallestHeight and kLargestSide; a zero
    // (missing) or out-of-range size falls back to FirstGeometry on the primary screen.
    if (w >= kSmallestWidth && h >= kSmallestHeight && w <= kLargestSide && h <= kLargestSide) {
        resize(w, h);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(FirstGeometry(screen->availableGeometry()));
    }
    // Any stored style other than csBright, including an unknown number, reads as the printed
    // chart.
    SetChartStyle(prefs.ReadInteger(kChartSection, "Style", csPrintedChart) == csBright
                      ? csBright
                      : csPrintedChart);
    // Maximised last, so the size set above is what the window returns to when restored.
    if (prefs.ReadInteger(kFormSection, "MainFormState", 0) == kStateMaximised) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// Writes the window size and state and the chart style, and answers whether they were saved;
// without folders nothing is written.
bool TfrmMain::KeepPreferences() {
    const auto& folders = opener_->Folders();
    if (!folders) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folders->UserDir(), ec);
    core::TProfileFile prefs(folders->PreferencesFile());
    const bool maximised = isMaximized();
    // When maximised, the normal geometry's size is saved, so the next start restores the
    // un-maximised size and then maximises.
    const QSize size = maximised ? normalGeometry().size() : this->size();
    prefs.WriteInteger(kFormSection, "MainFormWidth", size.width());
    prefs.WriteInteger(kFormSection, "MainFormHeight", size.height());
    prefs.WriteInteger(kFormSection, "MainFormState", maximised ? kStateMaximised : 0);
    prefs.WriteInteger(kChartSection, "Style", chartStyle_);
    std::string error;
    if (prefs.Save(error)) {
        return true;
    }
    Messages().Warn("Warning! Your preferences (the window and the chart style) could not be "
                    "kept:\n" +
                    error);
    return false;
}

bool TfrmMain::CheckUserFolder() {
    // Answers false only when folders are known and cannot be made writable, after warning the
    // player.
    std::string error;
    const auto& folders = opener_->Folders();
    if (!folders || folders->EnsureUserFolders(error)) {
        return true;
    }
    Messages().Warn("Warning! The user folder cannot be written:\n" + error +
                    "\nYour preferences, replays and logs will not be kept. Start tarnwake with "
                    "--user-dir DIR, or set TARNWAKE_USER_DIR, to keep them elsewhere.");
    return false;
}

bool TfrmMain::OpenFirstScenario(const std::string& name, int playerSide) {
    return opener_->OpenFirstScenario(name, playerSide);
}

bool TfrmMain::OpenScenario(const std::filesystem::path& file, int playerSide,
                            const std::string& name, std::array<int, 2> forceLevels) {
    return opener_->OpenScenario(file, playerSide, name, forceLevels);
}

// Runs once a scenario is open: the world goes everywhere first, then the scores, title, tooltip
// and briefing are set, and the view closes in on the player's ships.
void TfrmMain::GameOpened(engine::TBattleState* world, const std::filesystem::path& file) {
    SetWorld(world);
    // High scores are kept per scenario, keyed by the file's stem: a file named north.scn uses
    // north.
    highScores_ = results::LoadHighScores(opener_->Folders()->HiScoresFile(), file.stem().string());
    setWindowTitle("Tarnwake - " + Q(file.stem().string()) + " - " + SidesText());
    // The first status panel's tooltip gives the game's seed and the replay file, enough to replay
    // this game from the command line.
    if (QLabel* panel = StatusPanel(0)) {
        panel->setToolTip(QString("Seed %1: tarnwake-cli replay \"%2\" replays this game")
                              .arg(GameSetup().Seed)
                              .arg(Q(ReplayFile().string())));
    }
    briefing_->setPlainText(ScenarioBriefing(file, *opener_->Folders(), World()->PlayerSide));
    // The briefing is shown once, as the game opens.
    sidePanel_->setCurrentWidget(objectivesPage_);
    ZoomAtStart();
}

const scenario::TGameSetup& TfrmMain::GameSetup() const {
    return opener_->GameSetup();
}

// Answers the bounding box of the in-play ships of the player's side, or nothing with no world or
// no such ship.
std::optional<map::TGeoRect> TfrmMain::PlayerShipsBox() const {
    if (World() == nullptr) {
        return std::nullopt;
    }
    // The extremes start at the opposite limits of int64 and close in on the ships' coordinates;
    // int64 also keeps right - left from overflowing the 32-bit coordinates.
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t bottom = left;
    std::int64_t right = std::numeric_limits<std::int64_t>::min();
    std::int64_t top = right;
    int count = 0;
    for (const auto& ship : World()->Ships) {
        if (!ship->InPlay()) {
            continue;
        }
        // A watcher's box takes in every side's ships in play.
        if (World()->PlayerSide != core::sideWatching && ship->Side != World()->PlayerSide) {
            continue;
        }
        const map::TGeoPos p = ship->Position();
        left = std::min<std::int64_t>(left, p.lon);
        right = std::max<std::int64_t>(right, p.lon);
        bottom = std::min<std::int64_t>(bottom, p.lat);
        top = std::max<std::int64_t>(top, p.lat);
        ++count;
    }
    if (count == 0) {
        return std::nullopt;
    }
    // Ships at longitudes 100 and 300 and latitudes 50 and 80 give the box {100, 50, 200, 30}; a
    // single ship gives a box of zero width and height.
    return map::TGeoRect{left, bottom, right - left, top - bottom};
}

void TfrmMain::ZoomAtStart(bool animate) {
    // A watcher starts on the scenario's own view of the battle area, which the chart takes
    // from the environment (or the whole chart).
    if (World() == nullptr || World()->PlayerSide == core::sideWatching) {
        return;
    }
    const auto box = PlayerShipsBox();
    if (!box) {
        return;
    }
    // The chart is centred on the box's middle before zooming, so each step closes in on the fleet
    // rather than on the old centre.
    chart_->SetCentre(map::TGeoPos{static_cast<std::int32_t>(box->left + box->width / 2),
                                   static_cast<std::int32_t>(box->bottom + box->height / 2), 0});
    if (!animate) {
        // Without animation all steps run at once, up to kAutoZoomMaxSteps, stopping at the first
        // that declines.
        for (int i = 0; i < kAutoZoomMaxSteps && AutoZoomStep(); ++i) {
        }
        return;
    }
    // Animated, the timer takes one step every kAutoZoomMilliseconds.
    autoZoom_->start();
}

bool TfrmMain::AutoZooming() const {
    return autoZoom_->isActive();
}

void TfrmMain::StopAutoZoom() {
    autoZoom_->stop();
}

bool TfrmMain::AutoZoomStep() {
    // Any exception while measuring or zooming ends the zoom with an error message instead of
    // leaving the slot.
    try {
        const auto box = PlayerShipsBox();
        if (!box || chart_->width() <= 0 || chart_->height() <= 0) {
            return false;
        }
        // Each step multiplies the altitude by kAutoZoomFactor and declines once the result would
        // drop below kAutoZoomFloor.
        const double next = chart_->Altitude() * kAutoZoomFactor;
        if (next < kAutoZoomFloor) {
            return false;
        }
        // What the chart would show after the step, in globe units on the ground; a degree
        // of longitude is shorter than one of latitude away from the equator.
        const double perPixel = next / std::min(chart_->width(), chart_->height());
        const double visibleWidth = chart_->width() * perPixel;
        const double visibleHeight = chart_->height() * perPixel;
        // The box's middle latitude, in radians, scales its longitude span by its cosine: at 60
        // degrees a span counts half.
        const double latitude = (box->bottom + box->height / 2.0) * map::kRadiansPerGlobeUnit;
        const double boxWidth = static_cast<double>(box->width) * std::cos(latitude);
        const double boxHeight = static_cast<double>(box->height);
        if (visibleWidth * kAutoZoomWidthShare < boxWidth ||
            visibleHeight * kAutoZoomHeightShare < boxHeight) {
            return false;
        }
        // The zoom also ends when the chart refuses the new altitude.
        return chart_->SetAltitude(next);
    } catch (const std::exception&) {
        Messages().Error("Error zooming in to player ships! ErrNo: 234");
        return false;
    }
}

void TfrmMain::ZoomToPlayerShips() {
    if (World() == nullptr) {
        return;
    }
    StopAutoZoom();
    // Unlike the start, this fits the whole box at once, and with no ship of the player's in play
    // shows the whole chart.
    const auto box = PlayerShipsBox();
    if (!box) {
        chart_->ShowWholeChart();
        return;
    }
    // Some sea round the ships, so that the outermost are not drawn on the edge.
    const std::int64_t margin = std::max<std::int64_t>(
        {box->width / 8, box->height / 8, static_cast<std::int64_t>(200'000)});
    // The margin is an eighth of the longer side but no less than 200,000: a box 3,200,000 by
    // 800,000 gets 400,000 on every side, so the area fitted is 4,000,000 by 1,600,000.
    chart_->FitArea({box->left - margin, box->bottom - margin, box->width + 2 * margin,
                     box->height + 2 * margin});
}

// ---- Clock controls -------------------------------------------------------------------------

void TfrmMain::Turn() {
    clock_->Turn();
}

void TfrmMain::RunFive() {
    clock_->RunFive();
}

void TfrmMain::RunUntilStopped() {
    clock_->RunUntilStopped();
}

void TfrmMain::Pause() {
    clock_->Pause();
}

void TfrmMain::SpeedUp() {
    clock_->SpeedUp();
}

void TfrmMain::SpeedDown() {
    clock_->SpeedDown();
}

// Ends the game on the player's word: asks first, sends the end order, and only when it is applied
// calls Run(0), updates the controls and shows the results.
void TfrmMain::EndGame() {
    if (World() == nullptr) {
        return;
    }
    // Anything but OK leaves the game as it was.
    if (Messages().Ask(kEndGameQuestion, core::kOkCancel) != core::btOk) {
        return;
    }
    // The end is itself an order: if it is not applied, Order has shown any reason given and
    // nothing else changes.
    if (!session_.Order(engine::TEndGameOrder{})) {
        return;
    }
    controller_->Run(0);
    SetStatusText(kSidesPanel, "Scenario ended");
    RefreshRunControls();
    RefreshOrders();
    // false: a game the player ends gets its results without points, and so records no high
    // scores.
    ShowResults(false);
}

TdlgResults* TfrmMain::Results() const {
    return results_;
}

void TfrmMain::ShowResults(bool withPoints) {
    const engine::TBattleState* world = World();
    // Only one results window at a time: while results_ is set, further calls do nothing.
    if (world == nullptr || results_ != nullptr) {
        return;
    }
    const std::string title = GameSetup().ScenarioFile.stem().string();
    const results::TBattleScore score = results::ScoreBattle(*world, withPoints);
    results_ = new TdlgResults(*world, score, highScores_, Q(title), this);
    results_->setAttribute(Qt::WA_DeleteOnClose);
    // The high scores are raised and written as the window closes, for a game that ended by
    // its rules; a game the player ended early, and a campaign, record none.
    connect(results_, &QDialog::finished, this, [this, score, title, world] {
        // The lambda holds its own copy of the score and title, and the world pointer taken when
        // the window opened.
        if (!score.WithPoints || world->Campaign ||
            !results::RaiseHighScores(highScores_, score, world->PlayerSide)) {
            return;
        }
        std::string error;
        if (!opener_->Folders()) {
            return;
        }
        if (!results::SaveHighScores(opener_->Folders()->HiScoresFile(), title, highScores_,
                                     error)) {
            Messages().Error("Cannot write the high scores: " + error);
        }
    });
    results_->open();
}

QString TfrmMain::PauseCaption() const {
    return clock_->PauseCaption();
}

QComboBox* TfrmMain::GameSpeedBox() const {
    return clock_->GameSpeedBox();
}

QToolButton* TfrmMain::SpeedUpButton() const {
    return clock_->SpeedUpButton();
}

QToolButton* TfrmMain::SpeedDownButton() const {
    return clock_->SpeedDownButton();
}

// Brings the clock bar and the End game button in line with the world.
void TfrmMain::RefreshRunControls() {
    clock_->Refresh();
    const bool loaded = World() != nullptr;
    const bool finished = loaded && World()->ScenarioFinished;
    // Action("End game") is made by BuildToolBar, which the constructor runs before this is first
    // called.
    Action("End game")->setEnabled(loaded && !finished);
    if (loaded) {
        // With no world the speed panel keeps its last text here; RefreshStatus is what clears it.
        SetStatusText(kGameSpeedPanel,
                      QString("Speed: ") + engine::GameSpeed(World()->SpeedIndex).Name);
    }
}

void TfrmMain::OnMinuteFinished() {
    // After each minute the status, log, objectives and orders catch up, the view follows a locked
    // division, and an open ship window is refreshed.
    RefreshStatus();
    RefreshLog();
    RefreshObjectiveStatus();
    RefreshOrders();
    FollowLockedDivision();
    UpdateInset();
    if (shipStatus_ != nullptr && shipStatus_->isVisible()) {
        shipStatus_->Refresh();
    }
    // The orders window lets go of a division that has left the battle.
    if (divisionReport_ != nullptr && divisionReport_->Division() != nullptr &&
        std::none_of(World()->Divisions.begin(), World()->Divisions.end(),
                     [this](const auto& d) { return d.get() == divisionReport_->Division(); })) {
        // A division no longer in the world's list is released by the orders window; the search
        // compares pointers, so it finds only the same object.
        divisionReport_->DivisionLeaving(divisionReport_->Division());
    }
    chart_->update();
}

QString TfrmMain::SidesText() const {
    if (World() == nullptr) {
        return {};
    }
    // The player's side is named first, and the first side leads for a watcher; with sides named A
    // and B, a player of the second side sees B - A.
    const int first = World()->PlayerSide == core::sideSecond ? core::sideSecond : core::sideFirst;
    return Q(World()->Sides[static_cast<std::size_t>(first)].Name + " - " +
             World()->Sides[static_cast<std::size_t>(1 - first)].Name);
}

void TfrmMain::RefreshStatus() {
    if (World() == nullptr) {
        // With no world every panel but the sides panel is emptied; the sides text stays as it was
        // last set.
        for (int panel : {kWeatherPanel, kGameSpeedPanel, kClockPanel, kElapsedPanel, kCursorPanel,
                          kMarkPanel}) {
            SetStatusText(panel, {});
        }
        return;
    }
    SetStatusText(kSidesPanel, SidesText());
    // Flag 0 is the player's side's and flag 1 the other's, in the same order as SidesText.
    const int first = World()->PlayerSide == core::sideSecond ? core::sideSecond : core::sideFirst;
    for (int i = 0; i < 2; ++i) {
        const engine::TSide& side =
            World()->Sides[static_cast<std::size_t>(i == 0 ? first : 1 - first)];
        sideFlags_[static_cast<std::size_t>(i)]->setPixmap(
            FlagPicture(World()->Folders(), side.FlagFile, kStatusFlagHeight));
    }
    // A stored wind direction of 90 is shown as from 270, the opposite bearing; the light is taken
    // at the chart's centre, not at any ship.
    const engine::TEnvironmentState& env = World()->Environment;
    // Seamen name a wind by where it blows from; the game keeps where its smoke drifts to.
    SetStatusText(kWeatherPanel,
                  QString("%1, wind from %2 force %3, %4")
                      .arg(Q(scenario::WeatherText(env.Weather)))
                      .arg(Q(scenario::CompassText(map::AddBearing(env.WindDirection, 180))))
                      .arg(env.WindForce)
                      .arg(LightText(combat::LightCondition(chart_->Centre(), World()->Clock))));
    SetStatusText(kGameSpeedPanel,
                  QString("Speed: ") + engine::GameSpeed(World()->SpeedIndex).Name);
    SetStatusText(kClockPanel, Q(World()->ClockText()));
    SetStatusText(kElapsedPanel, Q(World()->ElapsedText()));
    RefreshMarkPanel();
}

QString TfrmMain::PointText(const map::TGeoPos& p) const {
    // A selected division with a flagship adds the range and bearing from her to the point.
    QString text = PositionText(p);
    const combat::TDivision* division = SelectedDivision();
    const combat::TFightingShip* flagship = division != nullptr ? division->Flagship() : nullptr;
    if (flagship != nullptr) {
        text += ", " + RangeBearingText(flagship->Position(), p) + " from " + Q(flagship->Name);
    }
    return text;
}

void TfrmMain::OnCursorMoved(QPointF pixel) {
    // No world, or a pixel the chart cannot turn into a position, clears the panel.
    const auto p = World() != nullptr ? chart_->PixelToPosition(pixel) : std::nullopt;
    if (!p) {
        SetStatusText(kCursorPanel, QString());
        return;
    }
    // The time of day where the cursor is, and its light when that is not day.
    QString text = PointText(*p) +
                   ", Local time: " + Q(core::FormatTime(engine::LocalTime(*p, World()->Clock)));
    // Daylight goes unmentioned; any other light condition is added to the text.
    const int light = combat::LightCondition(*p, World()->Clock);
    if (light != combat::kLightDay) {
        text += QString(" ") + LightText(light);
    }
    SetStatusText(kCursorPanel, text);
}

void TfrmMain::RefreshMarkPanel() {
    const auto mark = MarkedPoint();
    // The mark panel is empty without a mark or a world, and otherwise measures from the selected
    // flagship as the cursor panel does.
    SetStatusText(kMarkPanel, mark && World() != nullptr ? "Mark " + PointText(*mark) : QString());
}

const combat::TFightingShip* TfrmMain::LogLineShip(const engine::TStyledLine& line) const {
    // Only lines about a ship resolve; a line about a division, an objective or nothing gives
    // nullptr.
    const auto* id = std::get_if<combat::TShipId>(&line.object);
    if (id == nullptr) {
        return nullptr;
    }
    const combat::TFightingShip* ship = World()->FindShip(*id);
    // Sunk ships are looked up too, so lines about ships already lost still link and filter by
    // name.
    return ship != nullptr ? ship : World()->FindSunkShip(*id);
}

bool TfrmMain::LogLinePasses(const engine::TStyledLine& line, const QString& filter) const {
    // An empty filter passes every line; otherwise a case-insensitive match anywhere in the text
    // is enough.
    if (filter.isEmpty() || Q(line.text).contains(filter, Qt::CaseInsensitive)) {
        return true;
    }
    // Tests a division's full and short name against the filter; a null division never matches.
    const auto names = [&filter](const combat::TDivision* division) {
        return division != nullptr &&
               (Q(division->DivisionName).contains(filter, Qt::CaseInsensitive) ||
                Q(division->Shortname).contains(filter, Qt::CaseInsensitive));
    };
    // A line about a ship or division the filter names passes, whatever it says of it; so does
    // a line about a ship of a division it names.
    if (const combat::TFightingShip* ship = LogLineShip(line);
        ship != nullptr && World()->PlayerMaySee(*ship)) {
        // The ship's name and her division's names count only for ships the player may see; a line
        // about any other ship passes only by its own text, since it holds no division id.
        return Q(ship->Name).contains(filter, Qt::CaseInsensitive) ||
               names(World()->DivisionOfShip(ship));
    }
    if (const auto* id = std::get_if<combat::TDivisionId>(&line.object)) {
        return names(World()->FindDivision(*id));
    }
    return false;
}

void TfrmMain::RefreshLog() {
    logRows_.clear();
    if (World() == nullptr) {
        log_->clear();
        return;
    }
    // Spaces around the filter are ignored.
    const QString filter = logFilter_->text().trimmed();
    const auto& lines = World()->Log.Displayed();
    QString html;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const engine::TStyledLine& line = lines[i];
        if (!LogLinePasses(line, filter)) {
            continue;
        }
        logRows_.push_back(static_cast<int>(i));
        QString style = "color:" + ToQColor(line.color).name() + ";";
        if (line.bold) {
            style += "font-weight:bold;";
        }
        style += QString("font-size:%1pt;").arg(kLogPointSize + line.sizeStep);
        QString text = Q(line.text).toHtmlEscaped();
        // The name of the ship a line is about is a link that selects her (an enemy's only
        // where the line already names her).
        if (const combat::TFightingShip* ship = LogLineShip(line); ship != nullptr) {
            // The line text is already HTML-escaped, so the name is escaped too for the search to
            // match.
            const QString name = Q(ship->Name).toHtmlEscaped();
            // Only the first occurrence becomes a link, and an empty name is skipped because it
            // would match at position 0.
            const qsizetype at = name.isEmpty() ? -1 : text.indexOf(name);
            if (at >= 0) {
                // The href carries the ship's id after ship:, which eventFilter reads back; the
                // link keeps the line's colour.
                text.replace(at, name.size(),
                             QString("<a href=\"ship:%1\" style=\"color:%2;\">%3</a>")
                                 .arg(ship->Id.Value)
                                 .arg(ToQColor(line.color).name(), name));
            }
        }
        html += "<div style=\"" + style + "\">" + text + "</div>";
    }
    log_->setHtml(html);
}

void TfrmMain::SelectShip(combat::TFightingShip* ship) {
    // Sunk ships, and calls without a world or ship, are ignored.
    if (World() == nullptr || ship == nullptr || ship->Sunk) {
        return;
    }
    // One of the player's ships is chosen in the order of battle, as a click there would;
    // another side's ship in sight is shown where she is.
    if (tree_->ChooseShip(ship)) {
        return;
    }
    if (engine::VisibleTo(*World(), World()->PlayerSide, *ship)) {
        chart_->SetCentre(ship->Position());
    }
}

// Shows the full log, not the filtered display, as plain text with each entry's time before it, in
// a modal dialog that is gone when exec returns.
void TfrmMain::ShowFullLog() {
    if (World() == nullptr) {
        return;
    }
    QDialog dialog(this);
    dialog.setWindowTitle("Full log");
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(&dialog);
    text->setObjectName("fullLog");
    text->setReadOnly(true);
    for (const engine::TFullLogEntry& entry : World()->Log.FullLog()) {
        // Flushed lines keep their one-digit marker; the reader wants the text.
        const bool marked = entry.line.size() > 1 && entry.line[0] >= '0' && entry.line[0] <= '9';
        // A line of two or more characters that starts with a digit loses that digit: 5Gunfire
        // becomes Gunfire, while a lone 5 is kept.
        text->appendPlainText(Q(entry.time + (marked ? entry.line.substr(1) : entry.line)));
    }
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(600, 500);
    dialog.exec();
}

// ---- Order of battle ------------------------------------------------------------------------

void TfrmMain::ApplyObjectiveVisibility() {
    if (World() == nullptr) {
        return;
    }
    // The chart marks the player's own objectives; the enemy's only when asked for (and
    // always for a watcher).
    const QAction* all = Action("Show all objectives");
    // The action's checked state is the only input; a missing action counts as unchecked.
    chart_->SetShowAllObjectives(all != nullptr && all->isChecked());
}

void TfrmMain::FillObjectives() {
    // The briefing is emptied here; GameOpened fills it after SetWorld, so a closed game leaves
    // none.
    objectives_->clear();
    briefing_->clear();
    if (World() == nullptr) {
        return;
    }
    for (const auto& objective : World()->Objectives) {
        // The player sees the side's own objectives; a watcher sees both sides'.
        if (World()->PlayerSide != core::sideWatching && objective->Side != World()->PlayerSide) {
            continue;
        }
        // Objectives without a description get no row.
        if (objective->Description().empty()) {
            continue;
        }
        auto* item = new QListWidgetItem(objectives_);
        // Only the id is stored here; RefreshObjectiveStatus writes the text, so a row stays blank
        // until it runs.
        item->setData(Qt::UserRole, objective->Id.Value);
    }
    RefreshObjectiveStatus();
}

void TfrmMain::RefreshObjectiveStatus() {
    if (World() == nullptr) {
        return;
    }
    for (int i = 0; i < objectives_->count(); ++i) {
        QListWidgetItem* item = objectives_->item(i);
        // Each row looks its objective up by the stored id; one no longer found keeps its old
        // text.
        const engine::TObjectiveCondition* objective =
            World()->FindObjective(engine::TObjectiveId(item->data(Qt::UserRole).toInt()));
        if (objective == nullptr) {
            continue;
        }
        QString text = Q(objective->Description());
        // Zero-point objectives show no points; a 10-point objective reads: description (10
        // points) - status.
        if (objective->PointValue != 0) {
            text += QString(" (%1 points)").arg(objective->PointValue);
        }
        item->setText(text + " - " + Q(objective->StatusText()));
    }
}

void TfrmMain::FillReports() {
    reports_->clear();
    if (World() == nullptr) {
        return;
    }
    // The list is rebuilt from scratch each time, in the order PlayerReportList gives; each item
    // keeps the report's id for the click handler.
    for (const engine::TReport* report : engine::PlayerReportList(*World())) {
        auto* item = new QListWidgetItem(Q(report->ListText()), reports_);
        item->setData(Qt::UserRole, report->Id.Value);
    }
}

void TfrmMain::LogLineClicked(int line, Qt::MouseButton button) {
    if (World() == nullptr) {
        return;
    }
    const auto& lines = World()->Log.Displayed();
    // The index is into the displayed lines, as logRows_ gives it; -1 or anything past the end is
    // ignored.
    if (line < 0 || line >= static_cast<int>(lines.size())) {
        return;
    }
    const engine::TLogObject& object = lines[static_cast<std::size_t>(line)].object;
    const auto* shipId = std::get_if<combat::TShipId>(&object);
    const auto* divisionId = std::get_if<combat::TDivisionId>(&object);
    const auto* objectiveId = std::get_if<engine::TObjectiveId>(&object);
    combat::TFightingShip* ship = shipId != nullptr ? World()->FindShip(*shipId) : nullptr;
    combat::TDivision* division =
        divisionId != nullptr ? World()->FindDivision(*divisionId) : nullptr;
    const engine::TObjectiveCondition* objective =
        objectiveId != nullptr ? World()->FindObjective(*objectiveId) : nullptr;
    // The right button only centres the chart and opens no window.
    if (button == Qt::RightButton) {
        // The chart centres on what the line is about.
        // Only a ship the player sees: a line about an enemy gone from sight gives no
        // bearing on her.
        if (ship != nullptr && engine::VisibleTo(*World(), World()->PlayerSide, *ship)) {
            chart_->SetCentre(ship->Position());
        } else if (objective != nullptr) {
            chart_->SetCentre(objective->Location);
        }
        return;
    }
    if (std::holds_alternative<std::monostate>(object)) {
        Messages().Inform("No object!");
        return;
    }
    // A left click on a ship line opens her status only if the player may see her; a division line
    // selects the division, and an objective line does nothing.
    if (ship != nullptr) {
        if (!World()->PlayerMaySee(*ship)) {
            Messages().Inform("Cannot inspect enemy ships");
            return;
        }
        ShowShipStatus(ship);
        return;
    }
    if (division != nullptr) {
        SelectDivision(division);
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // A chart resize moves the inset so it keeps its corner.
    if (watched == chart_ && event->type() == QEvent::Resize) {
        PlaceInset();
    }
    if (watched == log_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QString anchor = log_->anchorAt(mouse->position().toPoint());
        // A left release on a ship link selects her and is consumed, so it does not also act as a
        // line click; the five characters of ship: are cut before the id.
        if (anchor.startsWith("ship:") && mouse->button() == Qt::LeftButton && World() != nullptr) {
            SelectShip(World()->FindShip(combat::TShipId(anchor.mid(5).toInt())));
            return true;
        }
        const QTextCursor cursor = log_->cursorForPosition(mouse->position().toPoint());
        // The text block under the mouse is the shown row; logRows_ turns it into the line index,
        // or -1 past the rows.
        const int row = cursor.blockNumber();
        LogLineClicked(row >= 0 && row < static_cast<int>(logRows_.size())
                           ? logRows_[static_cast<std::size_t>(row)]
                           : -1,
                       mouse->button());
    }
    // Other events, and log clicks once handled, go on to the base class.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::OnTreeSelection(combat::TDivision* division, combat::TFightingShip* ship) {
    // Exceptions from the selection change are caught and reported rather than escaping the
    // signal.
    try {
        if (ship != nullptr) {
            // A chosen ship goes to the inset first, under SetInsetShip's lock rule.
            SetInsetShip(ship);
        }
        // Choosing the division already selected changes nothing more; a new one is selected
        // without telling the tree, and without a chosen ship its flagship goes to the inset.
        if (division != SelectedDivision()) {
            session_.Select(division);
            chart_->SetSelectedDivision(division);
            if (ship == nullptr && division != nullptr) {
                SetInsetShip(division->Flagship());
            }
            RefreshOrders();
            chart_->update();
        }
    } catch (const std::exception& e) {
        Messages().Error(std::string("Error in tvShips change procedure!\r") + e.what());
    }
}

// Selecting from outside the tree: the session, the chart and the inset follow, and the orders
// panel is refreshed.
void TfrmMain::SelectDivision(combat::TDivision* division) {
    session_.Select(division);
    chart_->SetSelectedDivision(division);
    if (division != nullptr) {
        SetInsetShip(division->Flagship());
    }
    // Unlike OnTreeSelection, this shows the choice in the tree, since it may come from the chart,
    // the log or another window.
    tree_->ShowSelected(division);
    RefreshOrders();
    chart_->update();
}

// ---- The tree's popup menu -----------------------------------------------------------------

QMenu* TfrmMain::TreeMenu() const {
    return tree_->Menu();
}

QTreeWidget* TfrmMain::ShipTree() const {
    return tree_;
}

QLineEdit* TfrmMain::LogFilter() const {
    return logFilter_;
}

void TfrmMain::TreeCommand(const QString& entry) {
    tree_->TreeCommand(entry);
}

void TfrmMain::DetachShip(combat::TFightingShip* ship) {
    tree_->DetachShip(ship);
}

std::vector<combat::TDivision*> TfrmMain::Subordinates(const combat::TDivision* division) const {
    return tree_->Subordinates(division);
}

void TfrmMain::GoToDivision(combat::TDivision* division) {
    if (division == nullptr) {
        return;
    }
    SelectDivision(division);
    // A division with no flagship is still selected, but the chart stays where it is.
    if (const combat::TFightingShip* flagship = division->Flagship(); flagship != nullptr) {
        chart_->SetCentre(flagship->Position());
    }
}

void TfrmMain::OnObjectivesMenu(const QPoint& at) {
    QListWidgetItem* item = objectives_->itemAt(at);
    if (item == nullptr) {
        return;
    }
    auto* objective =
        World() != nullptr
            ? World()->FindObjective(engine::TObjectiveId(item->data(Qt::UserRole).toInt()))
            : nullptr;
    QMenu menu(this);
    QAction* locate = menu.addAction("Locate");
    // An objective without a place (sink so many ships) has its location at (0, 0).
    locate->setEnabled(objective != nullptr && objective->Location != map::TGeoPos{});
    // Locate is offered only for an objective with a place; the menu blocks until a choice is made
    // or it is dismissed.
    if (menu.exec(objectives_->viewport()->mapToGlobal(at)) == locate && objective != nullptr) {
        chart_->SetCentre(objective->Location);
    }
}

void TfrmMain::FindShip() {
    tree_->FindShip();
}

// ---- Orders ---------------------------------------------------------------------------------

void TfrmMain::ShowSunTimes() {
    const combat::TDivision* division = SelectedDivision();
    if (World() == nullptr || division == nullptr) {
        Messages().Inform("Select a division first");
        return;
    }
    const combat::TFightingShip* flagship = division->Flagship();
    if (flagship == nullptr) {
        Messages().Inform("No ships in selected division!");
        return;
    }
    // Nothing is shown when the light does not change for the next thousand minutes.
    const std::string text = engine::SunTimes(*flagship, World()->Clock);
    if (!text.empty()) {
        Messages().Inform(text);
    }
}

void TfrmMain::RefreshOrders() {
    // The orders panel first, then the Pick button and the mark panel, whose text depends on the
    // selected flagship.
    orders_->Refresh();
    if (QAction* pick = Action("Pick course from map")) {
        // Pick course from map is enabled exactly when MayOrder allows the selected division.
        pick->setEnabled(MayOrder(SelectedDivision()));
    }
    RefreshMarkPanel();
}

bool TfrmMain::CommitOrderBoxes() {
    return orders_->CommitOrderBoxes();
}

void TfrmMain::CourseToPixel(const QPointF& pixel) {
    orders_->CourseToPixel(pixel);
}

combat::TDivision* TfrmMain::DivisionNear(const QPointF& pixel, bool enemy) const {
    if (World() == nullptr) {
        return nullptr;
    }
    // Picks the division whose visible flagship is nearest the pixel within kPickRadius; a tie
    // goes to the later one in the list, since <= replaces it. Flagships 6 and 9 pixels away give
    // the first; at 12 pixels none is near and the chart's own DivisionAt is asked instead.
    const engine::TBattleState& world = *World();
    // The player selects his own squadrons (every one, when he watches), never the enemy's,
    // even when one of their ships is in sight; he aims at an enemy squadron he sees, by the
    // ship of it he sees.
    const auto wanted = [&](const combat::TDivision& division) {
        // wanted keeps the divisions VisibleTo reports true for, or, with enemy set, those it
        // reports false for.
        return enemy ? !engine::VisibleTo(world, world.PlayerSide, division)
                     : engine::VisibleTo(world, world.PlayerSide, division);
    };
    combat::TDivision* best = nullptr;
    double bestDistance = kPickRadius;
    for (const auto& division : World()->Divisions) {
        const combat::TFightingShip* flagship = division->Flagship();
        if (flagship == nullptr || !wanted(*division) ||
            !engine::VisibleTo(world, world.PlayerSide, *flagship)) {
            continue;
        }
        const auto at = chart_->PositionToPixel(flagship->Position());
        if (!at) {
            continue;
        }
        const double distance = std::hypot(at->x() - pixel.x(), at->y() - pixel.y());
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = division.get();
        }
    }
    if (best == nullptr) {
        best = chart_->DivisionAt(pixel);
    }
    // The chart's fallback answer must pass the same test before it is returned.
    return best != nullptr && wanted(*best) ? best : nullptr;
}

void TfrmMain::OnChartDoubleClicked() {
    // Only sets a flag; the mark is placed by the next chart click.
    awaitingMark_ = true;
}

std::optional<map::TGeoPos> TfrmMain::MarkedPoint() const {
    return chart_->MarkedPoint();
}

// The click goes to the first case that applies: placing a mark, a course or target picked for the
// orders window, the Pick course mode, a Shift-click course, a right click on a flag or ship, and
// last the selection of a division near the pixel.
void TfrmMain::OnChartClicked(QPointF pixel, Qt::MouseButton button,
                              Qt::KeyboardModifiers modifiers) {
    if (awaitingMark_) {
        // The release that ends a double click marks the point.
        awaitingMark_ = false;
        chart_->SetMarkedPoint(chart_->PixelToPosition(pixel));
        RefreshMarkPanel();
        return;
    }
    // Any left click clears an existing mark, then goes on to be handled below.
    if (button == Qt::LeftButton && chart_->MarkedPoint()) {
        chart_->SetMarkedPoint(std::nullopt);
        RefreshMarkPanel();
    }
    if (button == Qt::LeftButton && dialogPickCourse_ && divisionReport_ != nullptr) {
        // The course goes into the orders window, which the player then confirms.
        EndChartModes();
        const combat::TDivision* division = divisionReport_->Division();
        const combat::TFightingShip* flagship =
            division != nullptr ? division->Flagship() : nullptr;
        const auto target = chart_->PixelToPosition(pixel);
        if (flagship != nullptr && target) {
            // The bearing from the flagship to the clicked point is reduced modulo 360, so 360
            // becomes 0; without a flagship or a position the orders window just resumes.
            divisionReport_->SetPickedCourse(map::BearingBetween(flagship->Position(), *target) %
                                             360);
        } else {
            divisionReport_->Resume();
        }
        return;
    }
    if (button == Qt::LeftButton && pickDivisionTarget_ && divisionReport_ != nullptr) {
        EndChartModes();
        combat::TDivision* division = divisionReport_->Division();
        combat::TDivision* target = DivisionNear(pixel, true);
        // Only a division of another side that is not neutral becomes the target; either way the
        // orders window comes back.
        if (division != nullptr && target != nullptr && target->Side != division->Side &&
            !target->IsNeutral()) {
            session_.Order(engine::TDivisionTargetOrder{division->Id, target->Id});
        }
        divisionReport_->Resume();
        return;
    }
    if (button == Qt::LeftButton && pickCourse_) {
        pickCourse_ = false;
        chart_->unsetCursor();
        // The pick mode ends before the course is given, whatever CourseToPixel does with it.
        CourseToPixel(pixel);
        return;
    }
    // Shift with the left button steers the selected division straight away, but only when it may
    // be ordered; otherwise the click falls through to selection.
    if (button == Qt::LeftButton && (modifiers & Qt::ShiftModifier) &&
        MayOrder(SelectedDivision())) {
        CourseToPixel(pixel);
        return;
    }
    if (button == Qt::RightButton && World() != nullptr) {
        // A right click on a flag gives the division its orders; on a ship, its status.
        if (combat::TDivision* division = chart_->FlagAt(pixel);
            division != nullptr && division->Side == World()->PlayerSide) {
            SelectDivision(division);
            ShowDivisionOrders(division);
            return;
        }
        if (combat::TFightingShip* ship = chart_->ShipAt(pixel)) {
            ShowShipStatus(ship);
            return;
        }
    }
    // Every other click, of any button, selects a division near the pixel if there is one.
    if (combat::TDivision* division = DivisionNear(pixel)) {
        SelectDivision(division);
    }
}

void TfrmMain::EndChartModes() {
    // awaitingMark_ is left alone: a pending double-click mark survives a change of mode.
    pickCourse_ = false;
    dialogPickCourse_ = false;
    pickDivisionTarget_ = false;
    chart_->unsetCursor();
}

void TfrmMain::ShowDivisionOrders(combat::TDivision* division, int courseValue) {
    // Opens the orders window only for one of the player's own divisions; a watcher's call or
    // another side's division is ignored.
    if (World() == nullptr || division == nullptr || World()->PlayerSide == core::sideWatching ||
        division->Side != World()->PlayerSide) {
        return;
    }
    // The orders window is made and wired once per world; SetWorld deletes it, since it is built
    // on that world.
    if (divisionReport_ == nullptr) {
        divisionReport_ = new TdlgDivisionReport(*World(), session_, Messages(), this);
        connect(divisionReport_, &TdlgDivisionReport::pickCourseRequested, this, [this] {
            EndChartModes();
            dialogPickCourse_ = true;
            chart_->setCursor(Qt::CrossCursor);
        });
        connect(divisionReport_, &TdlgDivisionReport::divisionTargetRequested, this, [this] {
            EndChartModes();
            pickDivisionTarget_ = true;
            chart_->setCursor(Qt::CrossCursor);
        });
        // Aiming one ship's guns by hand comes with the targeting windows; until then the
        // orders window comes straight back.
        connect(divisionReport_, &TdlgDivisionReport::shipTargetRequested, divisionReport_,
                &TdlgDivisionReport::Resume);
        connect(divisionReport_, &TdlgDivisionReport::torpedoTargetRequested, this,
                &TfrmMain::ShowTorpedoTarget);
        connect(divisionReport_, &TdlgDivisionReport::shipDetailsRequested, this,
                &TfrmMain::ShowShipStatus);
        connect(divisionReport_, &TdlgDivisionReport::centreRequested, this,
                [this](map::TGeoPos position) { chart_->SetCentre(position); });
        connect(divisionReport_, &TdlgDivisionReport::flotillaAttackDisplayChanged, this,
                [this](bool on) {
                    flotillaAttackDisplay_ = on;
                    chart_->update();
                });
        connect(divisionReport_, &TdlgDivisionReport::divisionChanged, this,
                [this](combat::TDivision* changed) {
                    tree_->RefreshDivisionNode(changed);
                    RefreshOrders();
                    chart_->update();
                });
    }
    // Any pick mode still active ends before the window opens on the division.
    EndChartModes();
    divisionReport_->Open(division, courseValue);
}

void TfrmMain::ShowTorpedoTarget(combat::TFightingShip* ship) {
    if (World() == nullptr || ship == nullptr) {
        return;
    }
    if (torpedoTarget_ == nullptr) {
        torpedoTarget_ = new TdlgTorpedoTarget(*World(), session_, Messages(), this);
        // When the torpedo window closes, the orders window comes back.
        connect(torpedoTarget_, &TdlgTorpedoTarget::finished, this, [this] {
            if (divisionReport_ != nullptr) {
                divisionReport_->Resume();
            }
        });
        connect(torpedoTarget_, &TdlgTorpedoTarget::torpedoesFired, this, [this] {
            RefreshLog();
            chart_->update();
        });
    }
    torpedoTarget_->Open(ship);
}

void TfrmMain::ShowShipStatus(combat::TFightingShip* ship) {
    if (World() == nullptr || ship == nullptr) {
        return;
    }
    // PlayerMaySee decides whether the ship counts as the player's own; Open is told when she does
    // not.
    const bool own = World()->PlayerMaySee(*ship);
    // An enemy is looked at only once the class has been made out.
    if (!own && ship->SightingLevel < combat::kClassIdentified) {
        return;
    }
    if (shipStatus_ == nullptr) {
        shipStatus_ = new TdlgShipStatus(*World(), Messages(), this);
        connect(shipStatus_, &TdlgShipStatus::divisionRequested, this,
                [this](combat::TDivision* division) { GoToDivision(division); });
    }
    // The status window takes the chart's current colours, so a style change shows at its next
    // opening.
    shipStatus_->SetChartColours(chart_->Colours());
    shipStatus_->Open(ship, !own);
}

// ---- The inset view -------------------------------------------------------------------------

combat::TFightingShip* TfrmMain::FirstPlayerShip() const {
    if (World() == nullptr) {
        return nullptr;
    }
    // The first ship in the world's list that is in play and on the player's side, or on any side
    // for a watcher.
    for (const auto& ship : World()->Ships) {
        if (ship->InPlay() &&
            (World()->PlayerSide == core::sideWatching || ship->Side == World()->PlayerSide)) {
            return ship.get();
        }
    }
    return nullptr;
}

void TfrmMain::SetInsetShip(combat::TFightingShip* ship, bool force) {
    const QAction* locked = Action("Lock to current ship");
    // While Lock to current ship is checked and the locked ship can still be found, only a forced
    // call changes it.
    if (!force && locked != nullptr && locked->isChecked() && InsetShip() != nullptr) {
        return;
    }
    insetShipId_ = IdOf(ship);
    UpdateInset();
}

void TfrmMain::UpdateInset() {
    // Nothing is done while the inset is hidden or its ship cannot be found.
    if (!insetFrame_->isVisible() || InsetShip() == nullptr || World() == nullptr) {
        return;
    }
    // The name goes above the picture, where the frame cannot cut it short.
    insetCaption_->setText(Q(InsetShip()->Name));
    // The altitude is four ship lengths in yards, turned into globe units: a 600-foot ship is 200
    // yards long, so the inset spans 800 yards; a length below 1 counts as 1.
    const double lengthYards = std::max(1, InsetShip()->Length) / kFeetPerYard;
    inset_->SetAltitude(lengthYards * kInsetShipLengths * map::kGlobeUnitsPerYard);
    inset_->SetCentre(InsetShip()->Position());
    inset_->update();
}

void TfrmMain::PlaceInset() {
    // The lower right corner: the scale bar has the lower left, and the bottom edge its
    // longitude labels.
    constexpr int kBottomLabelsRoom = 22;
    // On a 1000 x 700 chart the frame goes to (752, 500): 1000 - 240 - 8 across, 700 - 170 - 8 -
    // 22 down.
    insetFrame_->move(chart_->width() - kInsetWidth - kInsetMargin,
                      chart_->height() - kInsetHeight - kInsetMargin - kBottomLabelsRoom);
}

void TfrmMain::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift) {
        // Releasing Shift restores the cross only while Pick course is on, and the plain arrow
        // otherwise.
        chart_->setCursor(pickCourse_ ? Qt::CrossCursor : Qt::ArrowCursor);
    }
    QMainWindow::keyReleaseEvent(event);
}

void TfrmMain::FollowLockedDivision() {
    QAction* lock = Action("Lock view to division");
    // Nothing happens unless the lock is checked and a division is selected; a division with no
    // flagship leaves the chart still.
    if (lock == nullptr || !lock->isChecked() || SelectedDivision() == nullptr) {
        return;
    }
    if (const combat::TFightingShip* flagship = SelectedDivision()->Flagship();
        flagship != nullptr) {
        chart_->SetCentre(flagship->Position());
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Preferences are written only once RestorePreferences has run with folders; see
    // keepsPreferences_.
    if (keepsPreferences_) {
        KeepPreferences();
    }
    QMainWindow::closeEvent(event);
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift) {
        // A shift-click steers: the cross shows it.
        chart_->setCursor(Qt::CrossCursor);
    }
    QMainWindow::keyPressEvent(event);
}

// ---- Opening a scenario ---------------------------------------------------------------------

void TfrmMain::AnalyseBattleDialog() {
    const auto& folders = opener_->Folders();
    const scenario::TGameSetup& setup = GameSetup();
    if (World() == nullptr || !folders) {
        Messages().Inform("Open a scenario first: the analysis plays the open scenario.");
        return;
    }
    TdlgAnalyseBattle dialog(QString::fromStdString(setup.ScenarioFile.stem().string()),
                             setup.Sides.ForceLevel[0], this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The runs, jobs and force level come from the dialog's boxes; the force level is the chosen
    // index, and the dialog opened on the first side's level.
    const TAnalysis analysis{dialog.RunsBox()->value(), dialog.JobsBox()->value(),
                             dialog.ForceLevelBox()->currentIndex()};
    // A report file, when the analysis yields one, is opened with the desktop's default program.
    if (const auto report = RunAnalysis(this, *folders, setup, analysis, Messages())) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(report->string())));
    }
}

void TfrmMain::OpenScenarioDialog() {
    opener_->OpenScenarioDialog();
}

} // namespace tarnwake::ui
