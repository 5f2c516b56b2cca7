#pragma once

#include <QSlider>

// A trackbar of 0..1000 standing for a setting of 0..1, paged by tenths.
class FractionSlider : public QSlider {
public:
    static constexpr int scale = 1000;

    // Ticks every `tick_interval` positions; 0 lets the slider space them itself.
    FractionSlider(QWidget* parent, int tick_interval);

    // The position nearest to `fraction` x 1000, or its truncation.
    void set_rounded(float fraction);
    void set_truncated(float fraction);
    // The position x 0.001 in single precision.
    float fraction() const;

private:
    template <class Rounding>
    void set_position(float fraction, Rounding rounding);
};
