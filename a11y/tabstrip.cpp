#include "a11y/tabstrip.h"

#include <QEvent>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

namespace a11y {
namespace {

QString withoutAccessKey(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QList<QToolButton *> scrollArrows(QTabBar *bar)
{
    return bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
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
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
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

int TabStripAccessible::childCount() const
{
    return tabBar()->count() + int(scrollArrows(tabBar()).size());
}

QAccessibleInterface *TabStripAccessible::child(int index) const
{
    const int tabs = tabBar()->count();
    if (index < 0)
        return nullptr;
    if (index < tabs) {
        if (const QAccessible::Id id = m_tabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto *tab = new PageTab(tabBar(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    const QList<QToolButton *> arrows = scrollArrows(tabBar());
    if (index - tabs < arrows.size())
        return QAccessible::queryAccessibleInterface(arrows[index - tabs]);
    return nullptr;
}

int TabStripAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (child->role() == QAccessible::PageTab) {
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    const qsizetype arrow =
        scrollArrows(tabBar()).indexOf(qobject_cast<QToolButton *>(child->object()));
    return arrow < 0 ? -1 : tabBar()->count() + int(arrow);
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
