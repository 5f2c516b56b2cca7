#include "app/fraction_slider.h"

#include <cmath>

FractionSlider::FractionSlider(QWidget* parent, int tick_interval) : QSlider(Qt::Horizontal, parent) {
    setRange(0, scale);
    setPageStep(scale / 10);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(tick_interval);
}

template <class Rounding>
void FractionSlider::set_position(float fraction, Rounding rounding) {
    // The setting comes from the file: beyond the ends (or not a number at all, which fails both
    // tests) it goes to the nearer end before it is turned into an int.
    const float position = fraction * static_cast<float>(scale);
    setValue(position >= static_cast<float>(scale) ? scale : position > 0.0f ? static_cast<int>(rounding(position)) : 0);
}

void FractionSlider::set_rounded(float fraction) {
    set_position(fraction, [](float position) { return std::lround(position); });
}

void FractionSlider::set_truncated(float fraction) {
    set_position(fraction, [](float position) { return std::trunc(position); });
}

float FractionSlider::fraction() const { return static_cast<float>(value()) * 0.001f; }
