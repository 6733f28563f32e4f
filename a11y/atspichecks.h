// The checks a call must pass before it reaches Qt's AT-SPI adaptor: each
// argument in its range, and what the adaptor reads or loops over beyond them.
#pragma once

#include "a11y/atspimethods.h"

#include <QAccessible>
#include <QDBusError>
#include <QString>

class QDBusMessage;
class QVariant;

namespace a11y::atspi {

// A refusal: the error's name and what it says.
struct Refusal {
    QDBusError::ErrorType type = QDBusError::NoError;
    QString text;
    explicit operator bool() const { return type != QDBusError::NoError; }
};

Refusal refuse(QDBusError::ErrorType type, const QString &text);

// Every argument of a call to the method in its range, and what the adaptor
// reads there beyond them.
Refusal checkArguments(const Method &method, QAccessibleInterface *iface,
                       const QDBusMessage &message);
// Whether the object may be changed now, and its text edited.
Refusal checkEffect(Effect effect, QAccessibleInterface *iface);
// A value for Value.CurrentValue, and an id for Application.Id.
Refusal checkValue(QAccessibleInterface *iface, const QVariant &value);
Refusal checkId(const QVariant &value);

} // namespace a11y::atspi
