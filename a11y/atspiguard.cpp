#include "a11y/atspiguard.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <iterator>

namespace a11y {
namespace {

// Qt's bridge connects to the accessibility bus under this connection name
// and serves every accessible object below this path.
const QString busName = QStringLiteral("a11y");
const QString objectPath = QStringLiteral("/org/a11y/atspi/accessible");

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Qt 6.4's adaptor reads the arguments of a call by position without
// checking that they are there; QList::at past the end reads freed or foreign
// memory and the program dies with SIGSEGV. Properties.GetAll (one argument,
// read as two) is the call that ordinary tools make: gdbus introspect and
// D-Feet send it to every object they list. These are the calls the adaptor
// reads arguments of, with the number it reads.
struct Call {
    const char *interface;
    const char *member;
    int arguments;
};
constexpr Call calls[] = {
    {"org.freedesktop.DBus.Properties", "Get", 2},
    {"org.freedesktop.DBus.Properties", "Set", 3},
    {"org.a11y.atspi.Accessible", "GetChildAtIndex", 1},
    {"org.a11y.atspi.Component", "Contains", 3},
    {"org.a11y.atspi.Component", "GetAccessibleAtPoint", 3},
    {"org.a11y.atspi.Component", "GetExtents", 1},
    {"org.a11y.atspi.Component", "GetPosition", 1},
    {"org.a11y.atspi.Action", "DoAction", 1},
    {"org.a11y.atspi.Action", "GetName", 1},
    {"org.a11y.atspi.Action", "GetDescription", 1},
    {"org.a11y.atspi.Action", "GetKeyBinding", 1},
    {"org.a11y.atspi.Text", "AddSelection", 2},
    {"org.a11y.atspi.Text", "GetAttributeRun", 2},
    {"org.a11y.atspi.Text", "GetAttributeValue", 2},
    {"org.a11y.atspi.Text", "GetAttributes", 1},
    {"org.a11y.atspi.Text", "GetBoundedRanges", 7},
    {"org.a11y.atspi.Text", "GetCharacterAtOffset", 1},
    {"org.a11y.atspi.Text", "GetCharacterExtents", 2},
    {"org.a11y.atspi.Text", "GetOffsetAtPoint", 3},
    {"org.a11y.atspi.Text", "GetRangeExtents", 3},
    {"org.a11y.atspi.Text", "GetSelection", 1},
    {"org.a11y.atspi.Text", "GetText", 2},
    {"org.a11y.atspi.Text", "GetTextAfterOffset", 2},
    {"org.a11y.atspi.Text", "GetTextAtOffset", 2},
    {"org.a11y.atspi.Text", "GetTextBeforeOffset", 2},
    {"org.a11y.atspi.Text", "RemoveSelection", 1},
    {"org.a11y.atspi.Text", "SetCaretOffset", 1},
    {"org.a11y.atspi.Text", "SetSelection", 3},
    {"org.a11y.atspi.EditableText", "CopyText", 2},
    {"org.a11y.atspi.EditableText", "CutText", 2},
    {"org.a11y.atspi.EditableText", "DeleteText", 2},
    {"org.a11y.atspi.EditableText", "InsertText", 3},
    {"org.a11y.atspi.EditableText", "PasteText", 1},
    {"org.a11y.atspi.EditableText", "SetTextContents", 1},
    {"org.a11y.atspi.Table", "GetAccessibleAt", 2},
    {"org.a11y.atspi.Table", "GetIndexAt", 2},
    {"org.a11y.atspi.Table", "GetColumnAtIndex", 1},
    {"org.a11y.atspi.Table", "GetRowAtIndex", 1},
    {"org.a11y.atspi.Table", "GetColumnDescription", 1},
    {"org.a11y.atspi.Table", "GetRowDescription", 1},
    {"org.a11y.atspi.Table", "GetRowColumnExtentsAtIndex", 1},
    {"org.a11y.atspi.Table", "GetColumnExtentAt", 2},
    {"org.a11y.atspi.Table", "GetRowExtentAt", 2},
    {"org.a11y.atspi.Table", "GetColumnHeader", 1},
    {"org.a11y.atspi.Table", "GetRowHeader", 1},
    {"org.a11y.atspi.Table", "IsColumnSelected", 1},
    {"org.a11y.atspi.Table", "IsRowSelected", 1},
    {"org.a11y.atspi.Table", "IsSelected", 2},
    {"org.a11y.atspi.Table", "AddColumnSelection", 1},
    {"org.a11y.atspi.Table", "AddRowSelection", 1},
    {"org.a11y.atspi.Table", "RemoveColumnSelection", 1},
    {"org.a11y.atspi.Table", "RemoveRowSelection", 1},
};

int argumentsRead(const QDBusMessage &message)
{
    const QString interface = message.interface();
    const QString member = message.member();
    for (const Call &call : calls)
        if (interface == QLatin1String(call.interface) && member == QLatin1String(call.member))
            return call.arguments;
    return 0;
}

// The accessible object that the adaptor serves under a path.
QAccessibleInterface *interfaceAt(const QString &path)
{
    if (path == objectPath + QStringLiteral("/root"))
        return QAccessible::queryAccessibleInterface(qApp);
    if (!path.startsWith(objectPath + QLatin1Char('/')))
        return nullptr;
    bool ok = false;
    const QAccessible::Id id = path.mid(objectPath.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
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

// Stands in front of Qt's adaptor on the bus: answers what the adaptor would
// crash on, hands everything else to it unchanged.
class Guard : public QDBusVirtualObject {
public:
    explicit Guard(QDBusVirtualObject *adaptor)
        : QDBusVirtualObject(adaptor)
        , m_adaptor(adaptor)
    {
    }

    QString introspect(const QString &path) const override
    {
        return m_adaptor ? m_adaptor->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (!m_adaptor)
            return false;
        if (message.interface() == propertiesInterface &&
            message.member() == QLatin1String("GetAll")) {
            // The adaptor has no GetAll of its own; each property can be
            // read with Get.
            connection.send(message.createErrorReply(
                QDBusError::NotSupported,
                QStringLiteral("GetAll is not supported here; read each property with Get")));
            return true;
        }
        if (message.arguments().size() < argumentsRead(message)) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                     QStringLiteral("%1.%2 needs %3 arguments")
                                                         .arg(message.interface(), message.member())
                                                         .arg(argumentsRead(message))));
            return true;
        }
        if (message.interface() == QLatin1String("org.a11y.atspi.Accessible") &&
            message.member() == QLatin1String("GetState")) {
            QAccessibleInterface *iface = interfaceAt(message.path());
            if (iface && iface->isValid() && focusedThroughProxy(iface)) {
                QAccessible::State state = iface->state();
                state.focused = false;
                connection.send(
                    message.createReply(QVariant::fromValue(atspiStates(iface, state))));
                return true;
            }
        }
        return m_adaptor->handleMessage(message, connection);
    }

private:
    QPointer<QDBusVirtualObject> m_adaptor;
};

// Replaces Qt's adaptor on the bus by a guard around it; does nothing before
// the adaptor is registered or once the guard is in place.
void guardAdaptor()
{
    QDBusConnection bus(busName);
    if (!bus.isConnected())
        return;
    auto *adaptor = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(objectPath));
    if (!adaptor || dynamic_cast<Guard *>(adaptor))
        return;
    auto *guard = new Guard(adaptor);
    bus.unregisterObject(objectPath);
    if (!bus.registerVirtualObject(objectPath, guard, QDBusConnection::SubPath)) {
        // Should the path stay taken, the adaptor goes back unguarded rather
        // than leaving the program without a screen reader.
        delete guard;
        bus.registerVirtualObject(objectPath, adaptor, QDBusConnection::SubPath);
    }
}

// Qt's bridge turns accessibility on first and registers its adaptor right
// after, in the same call; the guard goes in once that call has returned and
// before the event loop delivers the first call from the bus.
class Observer : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { guardAdaptor(); }, Qt::QueuedConnection);
    }
};

} // namespace

void installAtSpiGuard()
{
    static Observer observer;
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installActivationObserver(&observer);
    }
    guardAdaptor();
}

} // namespace a11y
