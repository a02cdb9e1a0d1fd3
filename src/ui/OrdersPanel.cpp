/*
 * Turns the player's edits into engine::TDivisionOrder values for the session's selected division,
 * and shows that division's orders back in the controls. Arrow steps in the course box, speed box
 * changes, the check box and the speed buttons each order at once. Typed course text is only read
 * by CommitOrderBoxes, on Enter or when the course box loses focus. Two flags keep the handlers
 * from ordering again: updatingOrders_ is set while the panel itself writes values into the
 * controls, and leavingBoxes_ is set while Enter or Escape hands the focus back to the chart.
 */
#include "ui/OrdersPanel.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "core/Messages.h"
#include "engine/BattleState.h"
#include "map/Geometry.h"
#include "ui/ChartView.h"
#include "ui/GameSession.h"
#include "ui/TextBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tarnwake::ui {

namespace {
// The highest ordered speed the speed box takes, in knots.
constexpr int kMaxOrderedSpeed = 40;
} // namespace

// ---- The boxes ------------------------------------------------------------------------------

TOrderBox::TOrderBox(QWidget* parent) : QSpinBox(parent) {
    // With keyboard tracking off, typing emits no valueChanged for each keystroke. The value is
    // only taken on an arrow step or when the box loses focus.
    setKeyboardTracking(false);
}

// Accepting the ShortcutOverride makes Qt deliver the key to the box as a key press instead of
// firing a window shortcut, for each key that TextBoxKeepsKey claims.
bool TOrderBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        TextBoxKeepsKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QSpinBox::event(event);
}

void TOrderBox::keyPressEvent(QKeyEvent* event) {
    // Enter goes no further: the spin box would take what was typed and order it before the
    // panel reads the boxes.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit confirmed();
        return;
    case Qt::Key_Escape:
        event->accept();
        emit reverted();
        return;
    default:
        QSpinBox::keyPressEvent(event);
    }
}

TCourseBox::TCourseBox(QWidget* parent) : TOrderBox(parent) {
    // One step either side of the compass so that the box can wrap.
    setRange(-1, 360);
    // Qt's own wrapping would jump between 360 and -1. With it off, CourseBoxChanged folds the two
    // extra steps: 360 becomes 0 and -1 becomes 359.
    setWrapping(false);
}

QString TCourseBox::RawText() const {
    return lineEdit()->text();
}

// Text is Acceptable only when it is an integer from -1 to 360; anything else, such as "370" or
// "abc", is Intermediate rather than Invalid, so it stays in the box for CommitOrderBoxes to
// report.
QValidator::State TCourseBox::validate(QString& input, int& pos) const {
    (void)pos;
    bool ok = false;
    const int value = input.trimmed().toInt(&ok);
    // Anything may be typed; what is wrong is said when the box is left.
    return ok && value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                          : QValidator::Intermediate;
}

// left is emitted before the base class handles the focus loss, which may interpret or revert the
// text, so RawText still holds what was typed.
void TCourseBox::focusOutEvent(QFocusEvent* event) {
    emit left();
    QSpinBox::focusOutEvent(event);
}

// ---- The panel ------------------------------------------------------------------------------

TOrdersPanel::TOrdersPanel(TGameSession& session, TChartView* chart, QWidget* parent)
    : QWidget(parent), session_(session), chart_(chart) {
    setObjectName("ordersPanel");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Course", this));
    courseBox_ = new TCourseBox(this);
    courseBox_->setObjectName("courseBox");
    row->addWidget(courseBox_);
    row->addWidget(new QLabel("Speed", this));
    speedBox_ = new TOrderBox(this);
    speedBox_->setObjectName("speedBox");
    speedBox_->setRange(0, kMaxOrderedSpeed);
    row->addWidget(speedBox_);
    layout->addLayout(row);
    turnTogether_ = new QCheckBox("Turn together", this);
    turnTogether_->setObjectName("turnTogether");
    layout->addWidget(turnTogether_);
    auto* buttons = new QHBoxLayout;
    sqMax_ = new QPushButton("Sq max", this);
    med_ = new QPushButton("Med", this);
    cruise_ = new QPushButton("Cruise", this);
    // Each button's object name is its caption, e.g. "Sq max".
    for (QPushButton* b : {sqMax_, med_, cruise_}) {
        b->setObjectName(b->text());
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // Enter leaves the boxes only when the commit succeeds, so a bad course keeps the focus in the
    // box with its error shown. Escape leaves without ordering anything.
    for (TOrderBox* box : {static_cast<TOrderBox*>(courseBox_), speedBox_}) {
        connect(box, &TOrderBox::confirmed, this, [this] {
            if (CommitOrderBoxes()) {
                LeaveOrderBoxes();
            }
        });
        connect(box, &TOrderBox::reverted, this, &TOrdersPanel::LeaveOrderBoxes);
    }
    connect(courseBox_, &QSpinBox::valueChanged, this, &TOrdersPanel::CourseBoxChanged);
    // Leaving by mouse or Tab commits the boxes. During LeaveOrderBoxes nothing is committed,
    // because Enter has already committed and Escape discards.
    connect(courseBox_, &TCourseBox::left, this, [this] {
        if (!leavingBoxes_) {
            CommitOrderBoxes();
        }
    });
    // A speed change orders only the speed, and only when a division is selected and the panel is
    // not writing or leaving the boxes.
    connect(speedBox_, &QSpinBox::valueChanged, this, [this](int value) {
        if (!updatingOrders_ && !leavingBoxes_ && SelectedDivision() != nullptr) {
            engine::TDivisionOrder order;
            order.Division = session_.SelectedId();
            order.Speed = value;
            session_.Order(order);
        }
    });
    // The formation follows the check box: line abreast when turning together, line ahead when
    // not.
    connect(turnTogether_, &QCheckBox::toggled, this, [this](bool on) {
        if (updatingOrders_) {
            return;
        }
        if (!session_.RequireDivision()) {
            return;
        }
        engine::TDivisionOrder order;
        order.Division = session_.SelectedId();
        order.TurnTogether = on;
        order.Formation = on ? combat::formLineAbreast : combat::formLineAhead;
        session_.Order(order);
    });
    connect(sqMax_, &QPushButton::clicked, this, [this] {
        if (session_.RequireDivision()) {
            SetDivisionSpeed(SelectedDivision()->SlowestSpeed());
        }
    });
    connect(med_, &QPushButton::clicked, this, [this] {
        if (session_.RequireDivision()) {
            SetDivisionSpeed(SelectedDivision()->MedianSpeed());
        }
    });
    connect(cruise_, &QPushButton::clicked, this, [this] {
        if (session_.RequireDivision()) {
            SetDivisionSpeed(kCruiseSpeed);
        }
    });
}

combat::TDivision* TOrdersPanel::SelectedDivision() const {
    return session_.SelectedDivision();
}

void TOrdersPanel::Refresh() {
    // The controls are enabled exactly when session_.MayOrder accepts the selected division,
    // including when there is none.
    const bool enabled = session_.MayOrder(SelectedDivision());
    for (QWidget* w : std::initializer_list<QWidget*>{courseBox_, speedBox_, turnTogether_, sqMax_,
                                                      med_, cruise_}) {
        w->setEnabled(enabled);
    }
    // A box that has the focus is not overwritten, so the player's typing survives a refresh.
    if (SelectedDivision() == nullptr || courseBox_->hasFocus() || speedBox_->hasFocus()) {
        return;
    }
    updatingOrders_ = true;
    // Course % 360 shows a stored 360 as 0.
    courseBox_->setValue(SelectedDivision()->Course % 360);
    speedBox_->setValue(SelectedDivision()->Speed);
    turnTogether_->setChecked(SelectedDivision()->TurnTogether);
    updatingOrders_ = false;
}

void TOrdersPanel::LeaveOrderBoxes() {
    // Moving the focus to the chart makes the boxes lose it, which fires left and may fire
    // valueChanged. leavingBoxes_ makes both ignored.
    leavingBoxes_ = true;
    chart_->setFocus(Qt::OtherFocusReason);
    leavingBoxes_ = false;
    // The boxes show the orders again, whatever was typed.
    courseBox_->clearFocus();
    speedBox_->clearFocus();
    // With neither box focused, Refresh writes the division's values over whatever text was left
    // in them.
    Refresh();
}

void TOrdersPanel::CourseBoxChanged(int value) {
    if (updatingOrders_ || leavingBoxes_) {
        return;
    }
    // Round the compass: 360 is north again, one below north is 359.
    if (value >= 360 || value < 0) {
        updatingOrders_ = true;
        value = value >= 360 ? 0 : 359;
        courseBox_->setValue(value);
        updatingOrders_ = false;
    }
    if (session_.World() != nullptr && session_.MayOrder(SelectedDivision())) {
        engine::TDivisionOrder order;
        order.Division = session_.SelectedId();
        order.Course = value;
        session_.Order(order);
        chart_->update();
    }
}

bool TOrdersPanel::CommitOrderBoxes() {
    const QString text = courseBox_->RawText().trimmed();
    bool ok = false;
    const int course = text.toInt(&ok);
    if (!ok) {
        session_.Messages().Error("Not a valid course! Enter course in degrees!");
        return false;
    }
    // 360 is accepted here, although the box wraps it to 0 when stepping.
    if (course < 0 || course > 360) {
        session_.Messages().Error("Illegal value! Enter course as 0 - 360 degrees!");
        return false;
    }
    if (!session_.RequireDivision()) {
        return false;
    }
    if (session_.World() != nullptr && session_.MayOrder(SelectedDivision())) {
        const combat::TDivision& d = *SelectedDivision();
        // Only what the boxes change is ordered.
        engine::TDivisionOrder order;
        order.Division = session_.SelectedId();
        // The typed course is compared after map::NormaliseCourse, so a course the division
        // already steers is not ordered again.
        if (map::NormaliseCourse(course) != d.Course) {
            order.Course = course;
        }
        // What is typed in the speed box, which the box itself takes only when it is left.
        bool speedOk = false;
        // The speed box only takes typed text when it is left, so the text is read here. Example:
        // "55" is clamped to 40; unreadable text falls back to the box's value.
        const int typedSpeed = speedBox_->cleanText().toInt(&speedOk);
        const int speed = speedOk
                              ? std::clamp(typedSpeed, speedBox_->minimum(), speedBox_->maximum())
                              : speedBox_->value();
        if (speed != d.Speed) {
            order.Speed = speed;
        }
        if (turnTogether_->isChecked() != d.TurnTogether) {
            order.TurnTogether = turnTogether_->isChecked();
        }
        // An order is only sent when at least one of the three differs from the division's current
        // orders.
        if (order.Course || order.Speed || order.TurnTogether) {
            session_.Order(order);
        }
    }
    // true once the course text is valid, even when nothing was ordered, so the caller leaves the
    // boxes.
    return true;
}

void TOrdersPanel::SetDivisionSpeed(int speed) {
    if (!session_.MayOrder(SelectedDivision())) {
        return;
    }
    engine::TDivisionOrder order;
    order.Division = session_.SelectedId();
    order.Speed = speed;
    session_.Order(order);
    updatingOrders_ = true;
    // The box shows the speed the division now holds rather than the one asked for.
    // updatingOrders_ stops the speed handler from ordering it again.
    speedBox_->setValue(SelectedDivision()->Speed);
    updatingOrders_ = false;
}

void TOrdersPanel::CourseToPixel(const QPointF& pixel) {
    if (!session_.RequireDivision() || session_.World() == nullptr) {
        return;
    }
    const combat::TFightingShip* flagship = SelectedDivision()->Flagship();
    const auto target = chart_->PixelToPosition(pixel);
    // PixelToPosition gives no position for some pixels, and the order also needs a flagship to
    // take the bearing from.
    if (flagship == nullptr || !target || !session_.MayOrder(SelectedDivision())) {
        return;
    }
    engine::TDivisionOrder order;
    order.Division = session_.SelectedId();
    // The course is the bearing from the flagship's position to the clicked point.
    order.Course = map::BearingBetween(flagship->Position(), *target);
    session_.Order(order);
    updatingOrders_ = true;
    courseBox_->setValue(SelectedDivision()->Course);
    updatingOrders_ = false;
    chart_->update();
}

} // namespace tarnwake::ui
