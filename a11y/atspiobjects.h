// What Qt's AT-SPI adaptor makes of an accessible object: the object behind
// a path, its interfaces, actions and states, and whether anyone may change it.
#pragma once

#include "a11y/atspimethods.h"

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

namespace a11y::atspi {

// Qt's bridge serves every accessible object below this path, the
// application at the root.
inline const QString objectPath = QStringLiteral("/org/a11y/atspi/accessible");
inline const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// The accessible object that the adaptor serves under a path, or null.
QAccessibleInterface *interfaceAt(const QString &path);
// Whether the adaptor serves the interface for the object.
bool implements(QAccessibleInterface *iface, Face face, bool atRoot);
// The actions the adaptor numbers, and performing one of them as it does.
QStringList actionNames(QAccessibleInterface *iface);
void perform(QAccessibleInterface *iface, const QString &name);
// Whether a modal window outside the object's window is open.
bool blockedByModalWindow(QAccessibleInterface *iface);
bool readOnlyText(QAccessibleInterface *iface);
// Whether the object says it has the focus only through its focus proxy.
bool focusedThroughProxy(QAccessibleInterface *iface);
// The AT-SPI state set of the object with these states, as the adaptor builds it.
QList<uint> atspiStates(QAccessibleInterface *iface, QAccessible::State s);

} // namespace a11y::atspi
