#include "a11y/tabstrip.h"

#include <QEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace a11y {
namespace {

QString withoutAccessKey(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The caption of the page of an outer notebook that a strip lies on, or
// nothing for a strip of the outermost notebook.
QString outerPageCaption(const QTabBar *bar)
{
    const QWidget *notebook = bar->parentWidget();
    for (const QWidget *w = notebook ? notebook->parentWidget() : nullptr; w;
         w = w->parentWidget()) {
        auto *stack = qobject_cast<const QStackedWidget *>(w->parentWidget());
        auto *outer = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr;
        if (const int index = outer ? outer->indexOf(const_cast<QWidget *>(w)) : -1; index >= 0)
            return withoutAccessKey(outer->tabText(index));
    }
    return {};
}

class PageTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTab(QTabBar *bar, int index)
        : m_bar(bar)
        , m_index(index)
    {
    }

    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject *object() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (!m_bar->isVisible())
            s.invisible = true;
        if (!m_bar->isEnabled() || !m_bar->isTabEnabled(m_index))
            s.disabled = true;
        s.focusable = m_bar->focusPolicy() != Qt::NoFocus;
        s.selectable = true;
        const bool current = m_index == m_bar->currentIndex();
        s.selected = current;
        s.focused = current && m_bar->hasFocus();
        return s;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = m_bar->tabRect(m_index);
        return QRect(m_bar->mapToGlobal(tab.topLeft()), tab.size());
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString name = m_bar->accessibleTabName(m_index);
            return name.isEmpty() ? withoutAccessKey(m_bar->tabText(m_index)) : name;
        }
        case QAccessible::Description: {
            // A screen reader says nothing of where a tab lies when it gets
            // the focus: a sub-page's tab tells whose sub-page it is.
            const QString tip = m_bar->tabToolTip(m_index);
            const QString outer = tip.isEmpty() ? outerPageCaption(m_bar) : QString();
            return outer.isEmpty() ? tip : QStringLiteral("Sub-page of %1").arg(outer);
        }
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction())
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

// Qt reports the strip itself as the new focus when it gains the keyboard
// focus; a screen reader should hear the current tab instead. The report
// comes after Qt's own, so it waits for the event loop.
class FocusToTab : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            QPointer<QTabBar> bar = qobject_cast<QTabBar *>(watched);
            QMetaObject::invokeMethod(
                this,
                [bar] {
                    if (!bar || !bar->hasFocus() || bar->currentIndex() < 0 ||
                        !QAccessible::isActive())
                        return;
                    QAccessibleEvent focus(bar.data(), QAccessible::Focus);
                    focus.setChild(bar->currentIndex());
                    QAccessible::updateAccessibility(&focus);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

TabStripAccessible::TabStripAccessible(QTabBar *bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList)
{
    bar->installEventFilter(new FocusToTab(bar));
}

TabStripAccessible::~TabStripAccessible()
{
    for (QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

QTabBar *TabStripAccessible::tabBar() const
{
    return static_cast<QTabBar *>(widget());
}

// The strip's children are its tabs alone: a screen reader tells a tab's
// place ("1 of 10") by counting its siblings. The scroll arrows are for the
// mouse (Tab skips them, the strip scrolls to its current tab by itself),
// so they stay out of the tree.
int TabStripAccessible::childCount() const
{
    return tabBar()->count();
}

QAccessibleInterface *TabStripAccessible::child(int index) const
{
    if (index < 0 || index >= tabBar()->count())
        return nullptr;
    if (const QAccessible::Id id = m_tabs.value(index))
        return QAccessible::accessibleInterface(id);
    auto *tab = new PageTab(tabBar(), index);
    m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TabStripAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || child->role() != QAccessible::PageTab)
        return -1;
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    return -1;
}

QAccessibleInterface *TabStripAccessible::focusChild() const
{
    if (tabBar()->hasFocus() && tabBar()->currentIndex() >= 0)
        return child(tabBar()->currentIndex());
    return nullptr;
}

QAccessible::State TabStripAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (tabBar()->currentIndex() >= 0)
        s.focused = false; // the current tab says it
    return s;
}

QString TabStripAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        const int current = tabBar()->currentIndex();
        return current < 0 ? QString() : withoutAccessKey(tabBar()->tabText(current));
    }
    return QAccessibleWidget::text(t);
}

} // namespace a11y
