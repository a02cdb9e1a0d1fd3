#pragma once

#include <QSpinBox>
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace tarnwake::combat {
class TDivision;
}

namespace tarnwake::ui {

class TChartView;
class TGameSession;

// A box of the orders panel. It is a text box: it keeps the keys typed in it. Enter confirms
// it and Escape leaves it unchanged.
class TOrderBox : public QSpinBox {
    Q_OBJECT
public:
    explicit TOrderBox(QWidget* parent = nullptr);

signals:
    void confirmed();
    void reverted();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The course box of the orders panel: it wraps round the compass (360 is 0, below 0 is 359)
// and lets anything be typed, so that the panel can say what is wrong with a bad entry when
// the box is left.
class TCourseBox : public TOrderBox {
    Q_OBJECT
public:
    explicit TCourseBox(QWidget* parent = nullptr);
    QString RawText() const;

signals:
    void left();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The orders panel under the side panel: the selected division's course and speed, "Turn
// together" and the speed buttons "Sq max", "Med" and "Cruise". Leaving a box by Enter or
// Escape gives the keys back to the chart.
class TOrdersPanel : public QWidget {
    Q_OBJECT
public:
    // The "Cruise" button's speed in knots, whatever the ships can make.
    static constexpr int kCruiseSpeed = 16;

    TOrdersPanel(TGameSession& session, TChartView* chart, QWidget* parent = nullptr);

    // Enables the controls when the player may order the selected division, and shows its
    // orders in them, except in a box being typed in.
    void Refresh();
    // Validates the course box's text and writes course, speed and "Turn together" to the
    // selected division; false (and a message) when the course is not valid.
    bool CommitOrderBoxes();
    // Steers the selected division towards a point of the chart (a pixel of the chart view).
    void CourseToPixel(const QPointF& pixel);

    TCourseBox* CourseBox() const { return courseBox_; }
    QSpinBox* SpeedBox() const { return speedBox_; }
    QCheckBox* TurnTogetherBox() const { return turnTogether_; }
    QPushButton* SqMaxButton() const { return sqMax_; }
    QPushButton* MedButton() const { return med_; }
    QPushButton* CruiseButton() const { return cruise_; }

private:
    combat::TDivision* SelectedDivision() const;
    // Gives the focus back to the chart, the boxes showing the division's orders again
    // without ordering what they held.
    void LeaveOrderBoxes();
    void CourseBoxChanged(int value);
    void SetDivisionSpeed(int speed);

    TGameSession& session_;
    TChartView* chart_;
    TCourseBox* courseBox_ = nullptr;
    TOrderBox* speedBox_ = nullptr;
    QCheckBox* turnTogether_ = nullptr;
    QPushButton* sqMax_ = nullptr;
    QPushButton* med_ = nullptr;
    QPushButton* cruise_ = nullptr;
    bool updatingOrders_ = false;
    // Set while Enter or Escape gives the focus back to the chart: the boxes losing it order
    // nothing more.
    bool leavingBoxes_ = false;
};

} // namespace tarnwake::ui
