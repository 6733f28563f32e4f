#include "a11y/atspiguard.h"

#include "a11y/atspichecks.h"
#include "a11y/atspimethods.h"
#include "a11y/atspiobjects.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <QPointer>

namespace a11y {

// A range of text as Text.GetBoundedRanges answers it, (iisv). Qt's adaptor
// answers that call with its own range type, which it never registers with
// QtDBus: the answer cannot be marshalled and is never sent.
struct TextRange {
    int start = 0;
    int end = 0;
    QString text;
    QDBusVariant data;
};

QDBusArgument &operator<<(QDBusArgument &argument, const TextRange &range)
{
    argument.beginStructure();
    argument << range.start << range.end << range.text << range.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TextRange &range)
{
    argument.beginStructure();
    argument >> range.start >> range.end >> range.text >> range.data;
    argument.endStructure();
    return argument;
}

} // namespace a11y

Q_DECLARE_METATYPE(a11y::TextRange)

namespace a11y {
namespace {

using namespace atspi;

// Qt's bridge connects to the accessibility bus under this connection name.
const QString busName = QStringLiteral("a11y");

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

// Qt 6.4's adaptor (AtSpiAdaptor) reads the arguments of a call by position
// with QList::at, never looking at the call's signature or at how many there
// are: a call with fewer arguments reads past the list's end and the program
// dies. It indexes rows, cells, children and characters with the numbers as
// sent; where the accessible object finds nothing there (QAccessibleTable::
// cellAt for a cell out of range) the adaptor dereferences the null it gets
// back. It loops over the characters of a range one by one, as many as asked.
// It performs an action before answering, so an action that opens a modal box
// leaves the caller waiting until someone closes it. And two calls it never
// answers at all: Text.GetBoundedRanges, whose answer it cannot marshal, and
// Properties.Set of the application's Id.
//
// The guard therefore lets a call through only when it is one the adaptor
// implements, with exactly the signature the adaptor reads, on an object that
// has the interface, and with every number in a range where the object has
// something to show for it. Everything else gets the D-Bus error a service
// gives for it. What the adaptor cannot answer, the guard answers.
//
// The calls and their arguments are in atspimethods.cpp, the checks in
// atspichecks.cpp.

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
        // The adaptor warns of every path it cannot find.
        return m_adaptor && interfaceAt(path) ? m_adaptor->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (!m_adaptor)
            return false;
        // QtDBus answers Introspect itself, asking introspect() above.
        if ((message.interface().isEmpty() || message.interface() == introspectableInterface) &&
            message.member() == QLatin1String("Introspect"))
            return false;
        QAccessibleInterface *iface = interfaceAt(message.path());
        if (!iface || !iface->isValid())
            return send(connection, message,
                        refuse(QDBusError::UnknownObject,
                               QStringLiteral("No accessible object at %1").arg(message.path())));
        if (message.interface() == propertiesInterface)
            return handleProperty(iface, message, connection);
        return handleMethod(iface, message, connection);
    }

private:
    bool handleMethod(QAccessibleInterface *iface, const QDBusMessage &message,
                      const QDBusConnection &connection)
    {
        if (message.interface().isEmpty())
            return send(connection, message,
                        refuse(QDBusError::UnknownMethod,
                               QStringLiteral("Calls here must name their interface")));
        Face face;
        if (!faceNamed(message.interface(), &face) ||
            !implements(iface, face, message.path() == rootPath))
            return send(connection, message,
                        refuse(QDBusError::UnknownInterface,
                               QStringLiteral("No interface %1 at %2")
                                   .arg(message.interface(), message.path())));
        const Method *method = findMethod(face, message.member());
        if (!method)
            return send(
                connection, message,
                refuse(
                    QDBusError::UnknownMethod,
                    QStringLiteral("No method %1.%2").arg(message.interface(), message.member())));
        if (message.signature() != QLatin1String(method->signature))
            return send(connection, message,
                        refuse(QDBusError::InvalidArgs,
                               QStringLiteral("%1.%2 takes (%3), not (%4)")
                                   .arg(message.interface(), message.member(),
                                        QLatin1String(method->signature), message.signature())));
        if (Refusal refusal = checkArguments(*method, iface, message))
            return send(connection, message, refusal);
        if (Refusal refusal = checkEffect(method->effect, iface))
            return send(connection, message, refusal);

        switch (method->answer) {
        case Answer::Adaptor:
            break;
        case Answer::Later:
            return doAction(iface, actionNames(iface).at(message.arguments().at(0).toInt()),
                            message, connection);
        case Answer::SetValue: {
            const QVariant value = message.arguments().at(0);
            if (Refusal refusal = checkValue(iface, value))
                return send(connection, message, refusal);
            iface->valueInterface()->setCurrentValue(value.toDouble());
            return reply(connection, message, {});
        }
        case Answer::Insert: {
            // AT-SPI counts the length in bytes; the adaptor pads the text
            // with uninitialised characters up to it.
            const QVariantList values = message.arguments();
            const QString text = values.at(1).toString().left(values.at(2).toInt());
            iface->editableTextInterface()->insertText(values.at(0).toInt(), text);
            return reply(connection, message, {true});
        }
        case Answer::NoRanges:
            // The adaptor finds no ranges either.
            return reply(connection, message, {QVariant::fromValue(QList<TextRange>())});
        }

        if (face == Face::Accessible && message.member() == QLatin1String("GetState") &&
            focusedThroughProxy(iface)) {
            QAccessible::State state = iface->state();
            state.focused = false;
            return reply(connection, message, {QVariant::fromValue(atspiStates(iface, state))});
        }
        return m_adaptor->handleMessage(message, connection);
    }

    bool handleProperty(QAccessibleInterface *iface, const QDBusMessage &message,
                        const QDBusConnection &connection)
    {
        const QString member = message.member();
        const QString signature = message.signature();
        const QVariantList values = message.arguments();
        if (member == QLatin1String("GetAll")) {
            if (signature != QLatin1String("s"))
                return send(connection, message,
                            refuse(QDBusError::InvalidArgs, QStringLiteral("GetAll takes (s)")));
            // The adaptor has no GetAll of its own; each property can be
            // read with Get.
            return send(connection, message,
                        refuse(QDBusError::NotSupported,
                               QStringLiteral("GetAll is not supported here; read each property "
                                              "with Get")));
        }
        const bool get = member == QLatin1String("Get");
        if (!get && member != QLatin1String("Set"))
            return send(connection, message,
                        refuse(QDBusError::UnknownMethod,
                               QStringLiteral("No method %1.%2").arg(propertiesInterface, member)));
        if (signature != QLatin1String(get ? "ss" : "ssv"))
            return send(connection, message,
                        refuse(QDBusError::InvalidArgs, get ? QStringLiteral("Get takes (ss)")
                                                            : QStringLiteral("Set takes (ssv)")));

        const QString interface = values.at(0).toString();
        const QString name = values.at(1).toString();
        Face face;
        if (!faceNamed(interface, &face) || !implements(iface, face, message.path() == rootPath))
            return send(
                connection, message,
                refuse(QDBusError::UnknownInterface,
                       QStringLiteral("No interface %1 at %2").arg(interface, message.path())));
        const Property *property = findProperty(face, name);
        if (!property)
            return send(connection, message,
                        refuse(QDBusError::UnknownProperty,
                               QStringLiteral("No property %1.%2").arg(interface, name)));
        if (!get) {
            if (!property->writable)
                return send(connection, message,
                            refuse(QDBusError::PropertyReadOnly,
                                   QStringLiteral("%1.%2 is read-only").arg(interface, name)));
            const QVariant value = qvariant_cast<QDBusVariant>(values.at(2)).variant();
            if (face == Face::Value) {
                if (Refusal refusal = checkValue(iface, value))
                    return send(connection, message, refusal);
                if (Refusal refusal = checkEffect(Effect::Changes, iface))
                    return send(connection, message, refusal);
            } else if (Refusal refusal = checkId(value)) {
                return send(connection, message, refusal);
            } else {
                // The adaptor keeps the id and never answers.
                m_adaptor->handleMessage(message, connection);
                return reply(connection, message, {});
            }
        }
        return m_adaptor->handleMessage(message, connection);
    }

    // Answers at once and performs the action from the event loop: an action
    // that opens a modal box would otherwise hold the answer until the box is
    // closed. The object and the modal window are looked at again then.
    bool doAction(QAccessibleInterface *iface, const QString &name, const QDBusMessage &message,
                  const QDBusConnection &connection)
    {
        const QAccessible::Id id = QAccessible::uniqueId(iface);
        const bool root = message.path() == rootPath;
        QMetaObject::invokeMethod(
            this,
            [id, root, name] {
                QAccessibleInterface *iface = root ? QAccessible::queryAccessibleInterface(qApp)
                                                   : QAccessible::accessibleInterface(id);
                if (iface && iface->isValid() && !blockedByModalWindow(iface) &&
                    actionNames(iface).contains(name))
                    perform(iface, name);
            },
            Qt::QueuedConnection);
        return reply(connection, message, {true});
    }

    static bool reply(const QDBusConnection &connection, const QDBusMessage &message,
                      const QVariantList &arguments)
    {
        if (message.isReplyRequired())
            connection.send(message.createReply(arguments));
        return true;
    }

    static bool send(const QDBusConnection &connection, const QDBusMessage &message,
                     const Refusal &refusal)
    {
        if (message.isReplyRequired())
            connection.send(message.createErrorReply(refusal.type, refusal.text));
        return true;
    }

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
        qDBusRegisterMetaType<TextRange>();
        qDBusRegisterMetaType<QList<TextRange>>();
        QAccessible::installActivationObserver(&observer);
    }
    guardAdaptor();
}

} // namespace a11y
