/*
 * Applies the Enter and Ctrl+Tab rules from an event filter on the whole application, which sees a
 * key before the control does; returning true keeps the key from the control. updateArming follows
 * each focus change and sets the default flags, and handleEnter reads them when the focus is on no
 * button.
 */
#include "ui/main/keyboard.h"

#include "core/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

KeyboardRules::KeyboardRules(QWidget *window, QTabWidget *topPages, QList<QPushButton *> buttons,
                             std::function<void(QWidget *)> selectPage)
    : m_window(window)
    , m_topPages(topPages)
    , m_buttons(std::move(buttons))
    , m_selectPage(std::move(selectPage))
{
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { updateArming(now); });
}

KeyboardRules::~KeyboardRules()
{
    qApp->removeEventFilter(this);
}

bool KeyboardRules::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Look at each key once, as it reaches the focused control of the window.
    QWidget *focus = QApplication::focusWidget();
    // An ignored key climbs to the parent widgets and passes this filter again for each, so only
    // the focused widget counts, or the window itself when nothing has the focus.
    if (!widget || widget->window() != m_window || (focus ? widget != focus : widget != m_window))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The Enter key of the number pad carries KeypadModifier and would otherwise count as Enter
    // with a modifier.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;

    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        if (!focus || !(focus == m_topPages->tabBar() || m_topPages->isAncestorOf(focus)))
            return false;
        // Ctrl+Tab always turns the top-level pages, whichever notebook has
        // the focus.
        const bool back = key->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        const int count = m_topPages->count();
        // Wraps both ways: with ten pages, back from 0 gives (0 + 9) % 10 = 9 and forward from 9
        // gives 0. Adding count - 1 keeps the sum from going negative.
        const int next = (m_topPages->currentIndex() + (back ? count - 1 : 1)) % count;
        guarded([&] { m_selectPage(m_topPages->widget(next)); });
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Shift, Ctrl or Alt with Enter presses no button (a focused default
        // button would otherwise take it as a click).
        if (modifiers != Qt::NoModifier)
            return !qobject_cast<QTextEdit *>(focus);
        return handleEnter();
    }
    return false;
}

bool KeyboardRules::handleEnter()
{
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QTextEdit *>(focus))
        return false; // the text box takes it itself
    auto *focusedButton = qobject_cast<QPushButton *>(focus);
    for (QPushButton *button : std::as_const(m_buttons)) {
        const bool armed = focusedButton ? button == focusedButton : button->isDefault();
        // Buttons on hidden pages may be armed too; isVisible picks the first one shown.
        if (armed && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return true;
}

void KeyboardRules::updateArming(QWidget *focus)
{
    // Focus in another window leaves the flags alone; no focus at all arms every Page button.
    if (focus && focus->window() != m_window)
        return;
    auto *focusedButton = qobject_cast<QPushButton *>(focus);
    if (focusedButton && !m_buttons.contains(focusedButton))
        focusedButton = nullptr;
    for (QPushButton *button : std::as_const(m_buttons))
        button->setDefault(!focusedButton || button == focusedButton);
}
