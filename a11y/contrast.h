// How far two colours stand apart for the eye.
#pragma once

class QColor;

namespace a11y {

// The contrast ratio of two colours, 1 to 21, from their relative luminance
// (sRGB). Text wants 4.5:1, a focus mark or other non-text part 3:1.
double contrastRatio(const QColor &a, const QColor &b);

} // namespace a11y
