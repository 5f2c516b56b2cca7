/*
 * Steps the number in a line edit from two arrow buttons and from the edit's own Up and Down keys.
 * Both ways end in `step`, and no number is kept here: the edit's text is read afresh each time,
 * so typing and stepping cannot disagree.
 */
#include "app/up_down_control.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "settings/number_text.h"

UpDownControl::UpDownControl(QLineEdit& buddy_edit, int low, int high, QWidget* parent)
    : QWidget(parent), buddy(buddy_edit), lowest(low), highest(high) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, direction] : {std::pair{Qt::LeftArrow, -1}, std::pair{Qt::RightArrow, 1}}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        // Holding an arrow down repeats `clicked`, and so the step.
        button->setAutoRepeat(true);
        // The buddy keeps the focus, as it does beside a Windows up-down control.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, direction] { step(direction); });
        layout->addWidget(button);
    }
    // Key events of the buddy now pass through `eventFilter` before the buddy sees them.
    buddy.installEventFilter(this);
}

void UpDownControl::step(int direction) {
    // A number typed beyond the range steps from the nearer end.
    const int position = std::clamp(read_int(buddy.text().toStdString()), lowest, highest);
    // Clamped again after the step, so the ends hold. In a range of 0 to 255, a typed 300 counts
    // as 255: down writes 254, up writes 255.
    buddy.setText(QString::fromStdString(print_int(std::clamp(position + direction, lowest, highest))));
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // True consumes the key, so the buddy does not act on it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
