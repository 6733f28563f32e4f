#include "a11y/atspiobjects.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <cmath>

namespace a11y::atspi {
namespace {

// The window an object lies in: its widget's, or the nearest widget's above it
// (a menu item's menu, a tab's strip, a cell's list).
QWidget *windowOf(QAccessibleInterface *iface)
{
    for (int depth = 0; iface && depth < 64; ++depth, iface = iface->parent())
        if (auto *widget = qobject_cast<QWidget *>(iface->object()))
            return widget->window();
    return nullptr;
}

} // namespace

// The accessible object that the adaptor serves under a path, found as the
// adaptor finds it.
QAccessibleInterface *interfaceAt(const QString &path)
{
    if (path == rootPath)
        return QAccessible::queryAccessibleInterface(qApp);
    if (!path.startsWith(objectPath + QLatin1Char('/')))
        return nullptr;
    bool ok = false;
    const QAccessible::Id id = QStringView(path).mid(objectPath.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

// The interfaces the adaptor lists for an object (AtSpiAdaptor::
// accessibleInterfaces); the Application interface it serves at the root only.
bool implements(QAccessibleInterface *iface, Face face, bool atRoot)
{
    switch (face) {
    case Face::Accessible:
        return true;
    case Face::Application:
        return atRoot && iface->role() == QAccessible::Application;
    case Face::Component: {
        const QAccessible::Role role = iface->role();
        QObject *object = iface->object();
        return !iface->rect().isEmpty() || (object && object->isWidgetType()) ||
               role == QAccessible::ListItem || role == QAccessible::Cell ||
               role == QAccessible::TreeItem || role == QAccessible::Row ||
               (object && object->inherits("QSGItem"));
    }
    case Face::Action:
        return iface->actionInterface() || iface->valueInterface();
    case Face::Text:
        return iface->textInterface();
    case Face::EditableText:
        // The adaptor also reads the text of what it edits.
        return iface->editableTextInterface() && iface->textInterface();
    case Face::Value:
        return iface->valueInterface();
    case Face::Table:
        // The adaptor also takes table cells here, whose table interface it
        // then dereferences: only tables have one.
        return iface->tableInterface();
    }
    return false;
}

// The actions the adaptor numbers (QAccessibleBridgeUtils::
// effectiveActionNames): the object's own, then increase and decrease for a
// value.
QStringList actionNames(QAccessibleInterface *iface)
{
    QStringList names;
    if (QAccessibleActionInterface *actions = iface->actionInterface())
        names = actions->actionNames();
    if (iface->valueInterface()) {
        if (!names.contains(QAccessibleActionInterface::increaseAction()))
            names << QAccessibleActionInterface::increaseAction();
        if (!names.contains(QAccessibleActionInterface::decreaseAction()))
            names << QAccessibleActionInterface::decreaseAction();
    }
    return names;
}

// Performs an action as the adaptor does (QAccessibleBridgeUtils::
// performEffectiveAction): the object's own, or a step of its value.
void perform(QAccessibleInterface *iface, const QString &name)
{
    if (QAccessibleActionInterface *actions = iface->actionInterface();
        actions && actions->actionNames().contains(name)) {
        actions->doAction(name);
        return;
    }
    QAccessibleValueInterface *value = iface->valueInterface();
    const bool up = name == QAccessibleActionInterface::increaseAction();
    if (!value || (!up && name != QAccessibleActionInterface::decreaseAction()))
        return;
    bool ok = false;
    const QVariant current = value->currentValue();
    double step = value->minimumStepSize().toDouble(&ok);
    if (!ok || qFuzzyIsNull(step)) {
        bool minOk = false;
        bool maxOk = false;
        const double min = value->minimumValue().toDouble(&minOk);
        const double max = value->maximumValue().toDouble(&maxOk);
        if (!minOk || !maxOk)
            return;
        step = (max - min) / 10;
        if (current.userType() != QMetaType::Float && current.userType() != QMetaType::Double)
            step = std::ceil(step);
    }
    const double now = current.toDouble(&ok);
    if (ok)
        value->setCurrentValue(now + (up ? step : -step));
}

// While a modal window is open a person can reach nothing outside it, and the
// guard lets no one else change anything there: an action behind an open error
// box would open the next box inside the first one's event loop, and so on.
bool blockedByModalWindow(QAccessibleInterface *iface)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    QWidget *window = windowOf(iface);
    for (int depth = 0; window && depth < 64; ++depth) {
        if (window == modal)
            return false;
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    }
    return true;
}

bool readOnlyText(QAccessibleInterface *iface)
{
    const QAccessible::State state = iface->state();
    return state.readOnly || !state.editable;
}

// A widget whose focus proxy has the keyboard focus reports focus of its
// own (QWidget::hasFocus() follows the proxy): a text box's viewport, a
// notebook, a chooser's edit field. Only the control that has the keyboard
// focus may say so, and the edit field of a chooser that has it: a screen
// reader reads what an arrow key puts into that field only while the field
// says it is focused.
bool focusedThroughProxy(QAccessibleInterface *iface)
{
    auto *widget = qobject_cast<QWidget *>(iface->object());
    if (!widget || widget == QApplication::focusWidget() || !iface->state().focused)
        return false;
    auto *chooser = qobject_cast<QComboBox *>(widget->parentWidget());
    return !(chooser && chooser == QApplication::focusWidget() && chooser->lineEdit() == widget);
}

// The AT-SPI state set of an accessible object, as Qt's adaptor builds it.
QList<uint> atspiStates(QAccessibleInterface *iface, QAccessible::State s)
{
    enum : int {
        Active = 1,
        Busy = 3,
        Checked = 4,
        Collapsed = 5,
        Editable = 7,
        Enabled = 8,
        Expandable = 9,
        Expanded = 10,
        Focusable = 11,
        Focused = 12,
        Modal = 16,
        MultiLine = 17,
        MultiSelectable = 18,
        Pressed = 20,
        Resizable = 21,
        Selectable = 22,
        Selected = 23,
        Sensitive = 24,
        Showing = 25,
        Transient = 28,
        Visible = 30,
        ManagesDescendants = 31,
        Indeterminate = 32,
        Animated = 35,
        IsDefault = 39,
        Visited = 40,
        ReadOnly = 43,
    };
    quint64 bits = 0;
    auto set = [&bits](int bit, bool on) {
        if (on)
            bits |= quint64(1) << bit;
    };
    set(Active, s.active);
    set(Editable, s.editable);
    set(Enabled, !s.disabled);
    set(Sensitive, !s.disabled);
    set(Selected, s.selected);
    set(Focused, s.focused);
    set(Pressed, s.pressed);
    set(Checked, s.checked);
    set(Indeterminate, s.checkStateMixed);
    set(ReadOnly, s.readOnly);
    set(IsDefault, s.defaultButton);
    set(Expandable, s.expandable);
    set(Expanded, s.expanded);
    set(Collapsed, s.collapsed);
    set(Busy, s.busy);
    set(Animated, s.marqueed || s.animated);
    set(Showing, !s.invisible && !s.offscreen);
    set(Visible, !s.invisible && !s.offscreen);
    set(Resizable, s.sizeable);
    set(Focusable, s.focusable);
    set(Selectable, s.selectable || s.extSelectable);
    set(Visited, s.traversed);
    set(MultiSelectable, s.multiSelectable);
    set(Modal, s.modal);
    set(MultiLine, s.multiLine);
    set(ManagesDescendants, iface->tableInterface() != nullptr);
    set(Transient,
        iface->role() == QAccessible::TreeItem || iface->role() == QAccessible::ListItem);
    return {uint(bits & 0xFFFFFFFF), uint(bits >> 32)};
}

} // namespace a11y::atspi
