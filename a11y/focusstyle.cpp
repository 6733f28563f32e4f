#include "a11y/focusstyle.h"

#include "a11y/contrast.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <functional>
#include <memory>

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

// An icon made on its first use, then drawn and measured as that icon. Each
// call goes to the icon's own engine through QIcon at scale 1, where QIcon
// adds nothing; at a larger scale QIcon has already applied it to the size.
class DeferredIcon final : public QIconEngine {
public:
    explicit DeferredIcon(std::function<QIcon()> make)
        : m_state(std::make_shared<State>(State{std::move(make), {}, false}))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        if (scale <= 1.0)
            return pixmap(size, mode, state);
        return icon().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("voxtra-deferred"); }
    QIconEngine *clone() const override { return new DeferredIcon(*this); }

private:
    struct State {
        std::function<QIcon()> make;
        QIcon icon;
        bool made;
    };
    const QIcon &icon()
    {
        if (!m_state->made) {
            m_state->icon = m_state->make();
            m_state->made = true;
        }
        return m_state->icon;
    }
    // Shared with the engine's clones, so that the icon is made once.
    std::shared_ptr<State> m_state;
};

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

QIcon FocusStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                               const QWidget *widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The menu bar asks for this icon when it is made, for the button it shows
    // only when its items do not fit. Reading the icon's files has Qt load
    // every image plugin to ask whether it reads them; the icon is read when
    // it is first used instead.
    QPointer<const QStyle> base(baseStyle());
    QPointer<const QWidget> asker(widget);
    return QIcon(new DeferredIcon([base, icon, asker] {
        return base ? base->standardIcon(icon, nullptr, asker.data()) : QIcon();
    }));
}

} // namespace a11y
