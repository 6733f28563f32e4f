// The accessible description of a tab strip and its tabs.
#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTabBar;

namespace a11y {

// A page tab list whose current tab says "focused" only while the strip has
// the keyboard focus; Qt's own one marks the current tab of every strip as
// focused, hidden strips included. The strip passes its focus on to that tab
// rather than saying "focused" itself, so one object is focused at a time.
class TabStripAccessible : public QAccessibleWidget {
public:
    explicit TabStripAccessible(QTabBar *bar);
    ~TabStripAccessible() override;

    QTabBar *tabBar() const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

private:
    mutable QHash<int, QAccessible::Id> m_tabs;
};

} // namespace a11y
