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

// Draws as the base style does, with a focused control's option saying
// the focus came by Tab. Each element's own option type matters to the base
// style, so the flag goes on the option itself for the length of the call.
template <class Option, class Draw> void drawShowingFocus(const Option *option, Draw draw)
{
    if (!wantsFocus(option)) {
        draw(option);
        return;
    }
    auto *shown = const_cast<Option *>(option);
    shown->state |= QStyle::State_KeyboardFocusChange;
    draw(shown);
    shown->state &= ~QStyle::State_KeyboardFocusChange;
}

} // namespace

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameFocusRect && option) {
        drawFocusLine(painter, *option, option->rect, QPalette::Button, QPalette::ButtonText);
        return;
    }
    drawShowingFocus(option, [&](const QStyleOption *o) {
        QProxyStyle::drawPrimitive(element, o, painter, widget);
    });
    // A text box's frame says nothing of the focus in Fusion.
    if (element == PE_Frame && option && (option->state & State_HasFocus))
        drawFocusLine(painter, *option, option->rect, QPalette::Base, QPalette::Text);
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    drawShowingFocus(option, [&](const QStyleOption *o) {
        QProxyStyle::drawControl(element, o, painter, widget);
    });
    if (!option || !(option->state & State_HasFocus))
        return;
    // Fusion marks a focused button only as it marks every default button,
    // and a focused tab faintly or not at all.
    if (element != CE_PushButton && element != CE_TabBarTab)
        return;
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(*option);
    frame.rect = element == CE_PushButton ? subElementRect(SE_PushButtonFocusRect, option, widget)
                                          : option->rect.adjusted(3, 3, -3, -1);
    proxy()->drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
}

void FocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                    QPainter *painter, const QWidget *widget) const
{
    drawShowingFocus(option, [&](const QStyleOptionComplex *o) {
        QProxyStyle::drawComplexControl(control, o, painter, widget);
    });
    if (control == CC_ComboBox && option && (option->state & State_HasFocus))
        drawFocusLine(painter, *option, option->rect, QPalette::Base, QPalette::Text);
}

} // namespace a11y
