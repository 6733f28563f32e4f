// The program's style: the desktop's own, with the keyboard focus always shown.
#pragma once

#include <QProxyStyle>

namespace a11y {

// Fusion and its kin show the focus only once the user has pressed Tab in a
// window, and then faintly: a focused button looks like every default
// button, and the tab strip that has the focus at start shows none. This
// style draws each control's focus as its base style does after Tab, from
// the start, and its focus frame in the palette's highlight colour. The menu
// bar's extension icon is read on its first use, not at start.
class FocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace a11y
