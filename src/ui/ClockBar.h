#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class QToolButton;

namespace tarnwake::ui {

class TChartView;
class TGameController;
class TGameSession;

// The clock's controls: "Turn", "Run 5 minutes", "Run" and "Pause", the game speed box with
// its speed down and up buttons, all in the toolbar; and the pause caption over the chart.
class TClockBar : public QObject {
    Q_OBJECT
public:
    // Adds the controls to `bar` and the caption to `chart`. The actions belong to `window`,
    // as every toolbar action does.
    TClockBar(TGameSession& session, TGameController& controller, QToolBar* bar, TChartView* chart,
              QWidget* window);

    // The toolbar actions, each named by its hint.
    const std::vector<QAction*>& Actions() const { return actions_; }
    QComboBox* GameSpeedBox() const { return gameSpeed_; }
    QToolButton* SpeedUpButton() const { return speedUp_; }
    QToolButton* SpeedDownButton() const { return speedDown_; }
    // "Paused", "Pause pending" or empty while running.
    QString PauseCaption() const;
    // Enables the controls that may be used now and shows the game speed and the caption.
    void Refresh();

public slots:
    void Turn();
    void RunFive();
    void RunUntilStopped();
    void Pause();
    void SpeedUp();
    void SpeedDown();

signals:
    // The player changed the game speed here.
    void speedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddAction(QToolBar* bar, const QString& hint, const QString& text,
                       void (TClockBar::*slot)());
    void PlacePauseCaption();

    TGameSession& session_;
    TGameController& controller_;
    TChartView* chart_;
    QWidget* window_;
    std::vector<QAction*> actions_;
    QAction* turn_ = nullptr;
    QAction* runFive_ = nullptr;
    QAction* run_ = nullptr;
    QAction* pause_ = nullptr;
    QComboBox* gameSpeed_ = nullptr;
    QToolButton* speedUp_ = nullptr;
    QToolButton* speedDown_ = nullptr;
    QLabel* pauseLabel_ = nullptr;
};

} // namespace tarnwake::ui
