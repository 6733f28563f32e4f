#include "a11y/focusstyle.h"

#include "a11y/contrast.h"

#include <QPainter>
#include <QStyleOption>

namespace a11y {
namespace {

// A focused control drawn as if the user had reached it by Tab.
bool wantsFocus(const QStyleOption *option)
{
    return option && (option->state & QStyle::State_HasFocus) &&
           !(option->state & QStyle::State_KeyboardFocusChange);
}

// The focus mark: a plain line in the palette's highlight colour where that
// stands out from the surface it is drawn on by 3:1, else in the surface's
// own text colour (a grey text box, a light chooser).
void drawFocusLine(QPainter *painter, const QStyleOption &option, QRect rect,
                   QPalette::ColorRole surface, QPalette::ColorRole ink)
{
    const QColor highlight = option.palette.color(QPalette::Highlight);
    const bool highlightShows = contrastRatio(highlight, option.palette.color(surface)) >= 3.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(highlightShows ? highlight : option.palette.color(ink), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameFocusRect && option) {
        drawFocusLine(painter, *option, option->rect, QPalette::Button, QPalette::ButtonText);
        return;
    }
    if (!wantsFocus(option)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    } else {
        // Each element's own option type matters to the base style, so the
        // flag goes on the option itself for the length of the call.
        auto *shown = const_cast<QStyleOption *>(option);
        shown->state |= State_KeyboardFocusChange;
        QProxyStyle::drawPrimitive(element, shown, painter, widget);
        shown->state &= ~State_KeyboardFocusChange;
    }
    // A text box's frame says nothing of the focus in Fusion.
    if (element == PE_Frame && option && (option->state & State_HasFocus))
        drawFocusLine(painter, *option, option->rect, QPalette::Base, QPalette::Text);
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    if (!wantsFocus(option)) {
        QProxyStyle::drawControl(element, option, painter, widget);
    } else {
        auto *shown = const_cast<QStyleOption *>(option);
        shown->state |= State_KeyboardFocusChange;
        QProxyStyle::drawControl(element, shown, painter, widget);
        shown->state &= ~State_KeyboardFocusChange;
    }
    if (!option || !(option->state & State_HasFocus))
        return;
    // Fusion marks a focused button only as it marks every default button,
    // and a focused tab faintly or not at all.
    if (element == CE_PushButton) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(*option);
        frame.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
        proxy()->drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
    } else if (element == CE_TabBarTab) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(*option);
        frame.rect = option->rect.adjusted(3, 3, -3, -1);
        proxy()->drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
    }
}

void FocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                    QPainter *painter, const QWidget *widget) const
{
    if (!wantsFocus(option)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    } else {
        auto *shown = const_cast<QStyleOptionComplex *>(option);
        shown->state |= State_KeyboardFocusChange;
        QProxyStyle::drawComplexControl(control, shown, painter, widget);
        shown->state &= ~State_KeyboardFocusChange;
    }
    if (control == CC_ComboBox && option && (option->state & State_HasFocus))
        drawFocusLine(painter, *option, option->rect, QPalette::Base, QPalette::Text);
}

} // namespace a11y
