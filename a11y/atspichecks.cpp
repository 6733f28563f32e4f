#include "a11y/atspichecks.h"

#include "a11y/atspiobjects.h"

#include <QDBusMessage>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <limits>

namespace a11y::atspi {

using enum Arg;

namespace {

// A line edit's accessible object (QAccessibleLineEdit) leaves the item at an
// offset to Qt's QAccessibleTextInterface::textAtOffset. That steps a
// QTextBoundaryFinder back from the offset to the item's start, then forward
// while toNextBoundary() < length. When the start it finds is the end of the
// text (a word or a sentence ends there) or no position at all (the text
// begins with a blank or a sign, and the offset is 0), toNextBoundary()
// answers -1 for ever and the program hangs. A screen reader asks for the
// word at the caret, which may well be at either end. Only these two starts
// hang it: a search back from an offset above 0 ends at 0 at the latest, and
// the character at the end is answered before any search. Qt's searches for
// the item before and after an offset stop at either end of the text.
bool itemSearchNeverEnds(QAccessibleInterface *iface, int offset, uint atspiBoundary)
{
    if (!qobject_cast<QLineEdit *>(iface->object()))
        return false;
    QTextBoundaryFinder::BoundaryType type;
    switch (atspiBoundary) {
    case 0: // character
        type = QTextBoundaryFinder::Grapheme;
        break;
    case 1: // word start
    case 2: // word end
        type = QTextBoundaryFinder::Word;
        break;
    case 3: // sentence start
    case 4: // sentence end
        type = QTextBoundaryFinder::Sentence;
        break;
    default: // lines: Qt looks for line feeds instead
        return false;
    }
    QAccessibleTextInterface *text = iface->textInterface();
    const QString whole = text->text(0, text->characterCount());
    if (whole.isEmpty() || (offset == whole.size() && type == QTextBoundaryFinder::Grapheme))
        return false; // Qt answers these before it searches
    // Qt's own steps back, from which it then searches forward.
    QTextBoundaryFinder finder(type, whole);
    finder.setPosition(offset);
    do {
        if (finder.boundaryReasons() &
            (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
            break;
    } while (finder.toPreviousBoundary() > 0);
    return finder.position() < 0 || finder.position() >= whole.size();
}

// The adaptor unites the rectangles of a range's characters one by one. A
// line edit's accessible object places each character by its x on the line,
// and Qt's layout finds that x by adding up the advances of the characters
// before it: a range costs about the sum of its offsets, 2 * 10^8 additions
// and 0.16 s for the 20,000 characters a chooser's field takes. The guard
// lets through ranges of up to 2^24 (about 13 ms here, a few times that on a
// busy machine); a text box places a character at a cost of its own, and the
// range bounds that work.
bool rangeWorkTooLarge(QAccessibleInterface *iface, int start, int end)
{
    if (!qobject_cast<QLineEdit *>(iface->object()))
        return false;
    if (end == -1)
        end = iface->textInterface()->characterCount();
    if (end <= start)
        return false; // answered at once
    const qint64 work = (qint64(end) - start + 1) * (qint64(start) + end) / 2;
    return work > (qint64(1) << 24);
}

Refusal outOfRange(const QDBusMessage &message, int position, const QString &range)
{
    return refuse(QDBusError::InvalidArgs, QStringLiteral("%1.%2: argument %3 %4")
                                               .arg(message.interface(), message.member())
                                               .arg(position + 1)
                                               .arg(range));
}

} // namespace

Refusal refuse(QDBusError::ErrorType type, const QString &text)
{
    return {type, text};
}

// Every argument in its range, and what the adaptor reads beyond them there.
Refusal checkArguments(const Method &method, QAccessibleInterface *iface,
                       const QDBusMessage &message)
{
    const QVariantList values = message.arguments();
    QAccessibleTableInterface *table = iface->tableInterface();
    QAccessibleTextInterface *text = iface->textInterface();
    for (int position = 0; position < int(qstrlen(method.signature)); ++position) {
        const QVariant &value = values.at(position);
        const Arg arg = method.args[std::size_t(position)];
        const qint64 n = value.toLongLong();
        switch (arg) {
        case Any:
            break;
        case Child:
            if (n < 0 || n >= iface->childCount())
                return outOfRange(message, position, QStringLiteral("names no child"));
            break;
        case Action:
            if (n < 0 || n >= actionNames(iface).size())
                return outOfRange(message, position, QStringLiteral("names no action"));
            break;
        case Row:
            if (n < 0 || n >= table->rowCount())
                return outOfRange(message, position, QStringLiteral("names no row"));
            break;
        case Column:
            if (n < 0 || n >= table->columnCount())
                return outOfRange(message, position, QStringLiteral("names no column"));
            break;
        case Cell:
            if (n < 0 || table->columnCount() <= 0 || n / table->columnCount() >= table->rowCount())
                return outOfRange(message, position, QStringLiteral("names no cell"));
            break;
        case Offset:
            if (n < 0 || n > text->characterCount())
                return outOfRange(message, position, QStringLiteral("lies outside the text"));
            break;
        case EndOffset:
            if (n != -1 && (n < 0 || n > text->characterCount()))
                return outOfRange(message, position, QStringLiteral("lies outside the text"));
            break;
        case Boundary:
            if (n > 6)
                return outOfRange(message, position, QStringLiteral("is no boundary type"));
            break;
        case CoordType:
            if (n > 2)
                return outOfRange(message, position, QStringLiteral("is no coordinate type"));
            break;
        case Coordinate:
            if (n < -QWIDGETSIZE_MAX || n > QWIDGETSIZE_MAX)
                return outOfRange(message, position, QStringLiteral("lies beyond any window"));
            break;
        case Selection:
        case Length:
            if (n < 0)
                return outOfRange(message, position, QStringLiteral("is negative"));
            break;
        }
    }

    auto cellThere = [table](int row, int column) {
        QAccessibleInterface *cell = table->cellAt(row, column);
        return cell && cell->tableCellInterface();
    };
    switch (method.extra) {
    case Extra::None:
        break;
    case Extra::CellAtRowColumn:
        if (!cellThere(values.at(0).toInt(), values.at(1).toInt()))
            return refuse(QDBusError::InvalidArgs, QStringLiteral("There is no cell there"));
        break;
    case Extra::CellAtIndex: {
        const int index = values.at(0).toInt();
        if (!cellThere(index / table->columnCount(), index % table->columnCount()))
            return refuse(QDBusError::InvalidArgs, QStringLiteral("There is no cell there"));
        break;
    }
    case Extra::CellAtChild: {
        QAccessibleInterface *child = iface->child(values.at(0).toInt());
        if (!child || !(child->tableCellInterface() || child->role() == QAccessible::RowHeader ||
                        child->role() == QAccessible::ColumnHeader))
            return refuse(QDBusError::InvalidArgs, QStringLiteral("That child is no cell"));
        if (child->role() == QAccessible::RowHeader && table->columnCount() <= 0)
            return refuse(QDBusError::InvalidArgs, QStringLiteral("The table has no columns"));
        break;
    }
    case Extra::Attributes: {
        // The adaptor splits "name:value;..." and reads both halves of each.
        int start = 0;
        int end = 0;
        const QString joined = text->attributes(values.at(0).toInt(), &start, &end);
        for (const QString &attribute : joined.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (attribute.split(QLatin1Char(':'), Qt::SkipEmptyParts).size() < 2)
                return refuse(QDBusError::Failed,
                              QStringLiteral("The text's attributes cannot be given"));
        break;
    }
    case Extra::ItemSearch:
        if (itemSearchNeverEnds(iface, values.at(0).toInt(), values.at(1).toUInt()))
            return refuse(QDBusError::Failed,
                          QStringLiteral("Qt cannot find the item at that offset"));
        break;
    case Extra::RangeWork:
        if (rangeWorkTooLarge(iface, values.at(0).toInt(), values.at(1).toInt()))
            return refuse(QDBusError::LimitsExceeded,
                          QStringLiteral("The range is too long for this text's extents"));
        break;
    case Extra::Window:
        if (values.at(2).toUInt() == 1 && !iface->window())
            return refuse(QDBusError::Failed, QStringLiteral("The object has no window"));
        break;
    }
    return {};
}

Refusal checkEffect(Effect effect, QAccessibleInterface *iface)
{
    if (effect == Effect::Reads)
        return {};
    if (blockedByModalWindow(iface))
        return refuse(QDBusError::Failed, QStringLiteral("A modal window is open"));
    if (effect == Effect::Edits && readOnlyText(iface))
        return refuse(QDBusError::Failed, QStringLiteral("The text cannot be edited"));
    return {};
}

// A value for Value.CurrentValue: a number within the object's range.
Refusal checkValue(QAccessibleInterface *iface, const QVariant &value)
{
    static const QList<int> numbers = {QMetaType::UChar,     QMetaType::Short, QMetaType::UShort,
                                       QMetaType::Int,       QMetaType::UInt,  QMetaType::LongLong,
                                       QMetaType::ULongLong, QMetaType::Double};
    if (!numbers.contains(value.userType()))
        return refuse(QDBusError::InvalidArgs, QStringLiteral("The value must be a number"));
    const double number = value.toDouble();
    QAccessibleValueInterface *range = iface->valueInterface();
    bool minOk = false;
    bool maxOk = false;
    const double min = range->minimumValue().toDouble(&minOk);
    const double max = range->maximumValue().toDouble(&maxOk);
    if (!std::isfinite(number) || (minOk && number < min) || (maxOk && number > max))
        return refuse(QDBusError::InvalidArgs,
                      QStringLiteral("The value lies outside the object's range"));
    return {};
}

Refusal checkId(const QVariant &value)
{
    static const QList<int> integers = {QMetaType::UChar,    QMetaType::Short, QMetaType::UShort,
                                        QMetaType::Int,      QMetaType::UInt,  QMetaType::LongLong,
                                        QMetaType::ULongLong};
    const qlonglong id = value.toLongLong();
    if (!integers.contains(value.userType()) || id < std::numeric_limits<int>::min() ||
        id > std::numeric_limits<int>::max() ||
        (value.userType() == QMetaType::ULongLong && value.toULongLong() > INT_MAX))
        return refuse(QDBusError::InvalidArgs, QStringLiteral("The id must be an integer"));
    return {};
}

} // namespace a11y::atspi
