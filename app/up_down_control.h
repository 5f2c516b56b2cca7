#pragma once

#include <QWidget>

class QLineEdit;

// A horizontal up-down control beside a number edit, its buddy: each arrow (and the Up and Down
// keys in the buddy) steps the number the buddy's text reads, held to the range, and writes the
// new number back into the buddy. What is typed into the buddy stays as typed until then.
class UpDownControl : public QWidget {
public:
    UpDownControl(QLineEdit& buddy, int lowest, int highest, QWidget* parent);

    int minimum() const { return lowest; }
    int maximum() const { return highest; }
    // One step up (+1) or down (-1) from the buddy's number.
    void step(int direction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& buddy;
    const int lowest;
    const int highest;
};
