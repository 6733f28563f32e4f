#include "a11y/atspiguard.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <array>
#include <cmath>
#include <limits>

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

// Qt's bridge connects to the accessibility bus under this connection name
// and serves every accessible object below this path.
const QString busName = QStringLiteral("a11y");
const QString objectPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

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

// The AT-SPI interfaces the adaptor implements.
enum class Face { Accessible, Action, Application, Component, EditableText, Table, Text, Value };

struct FaceName {
    Face face;
    const char *name;
};
constexpr FaceName faceNames[] = {
    {Face::Accessible, "org.a11y.atspi.Accessible"},
    {Face::Action, "org.a11y.atspi.Action"},
    {Face::Application, "org.a11y.atspi.Application"},
    {Face::Component, "org.a11y.atspi.Component"},
    {Face::EditableText, "org.a11y.atspi.EditableText"},
    {Face::Table, "org.a11y.atspi.Table"},
    {Face::Text, "org.a11y.atspi.Text"},
    {Face::Value, "org.a11y.atspi.Value"},
};

bool faceNamed(const QString &name, Face *face)
{
    for (const FaceName &row : faceNames)
        if (name == QLatin1String(row.name)) {
            *face = row.face;
            return true;
        }
    return false;
}

// What an argument is to the adaptor, and so where it must lie.
enum class Arg {
    Any,        // read, but never used to find anything
    Child,      // one of the object's children
    Action,     // one of its actions
    Row,        // a row of its table
    Column,     // a column of its table
    Cell,       // a cell of its table counted row by row (row * columns + column)
    Offset,     // a character position, from 0 up to the character count
    EndOffset,  // the same, or -1 for the end of the text
    Boundary,   // an AT-SPI text boundary type, 0 to 6
    CoordType,  // screen, window or parent, 0 to 2
    Coordinate, // an x or y no farther from the origin than a widget can be
    Selection,  // a selection number, 0 or more
    Length,     // a length, 0 or more
};

// What a call does to the program.
enum class Effect {
    Reads,
    Changes, // refused while a modal window is open and the object is not in it
    Edits,   // also refused on text that cannot be edited
};

// Where the call goes once it has passed its checks.
enum class Answer {
    Adaptor,  // handed to Qt's adaptor unchanged
    Later,    // answered at once, the action performed from the event loop
    SetValue, // Value.SetCurrentValue(d), which the adaptor reads as Properties.Set
    Insert,   // EditableText.InsertText, without Qt's padding of the text
    NoRanges, // Text.GetBoundedRanges, whose answer the adaptor cannot send
};

// The checks beyond an argument's own range.
enum class Extra {
    None,
    CellAtRowColumn, // the adaptor dereferences the cell at (row, column)
    CellAtChild,     // the child at an index must be a cell or a header
    CellAtIndex,     // the cell at a row-by-row index must be there
    Attributes,      // every attribute Qt gives must have a value (the adaptor reads it)
    Window,          // window coordinates need the object's window
    ItemSearch,      // Qt's own search for the item at an offset in a line edit's text
    RangeWork,       // the work of a line edit's range, one character after another
};

struct Method {
    Face face;
    const char *member;
    const char *signature; // one letter for each argument
    std::array<Arg, 7> args;
    Effect effect = Effect::Reads;
    Answer answer = Answer::Adaptor;
    Extra extra = Extra::None;
};

using enum Arg;
using enum Effect;
using enum Answer;
using enum Extra;
// Every method Qt 6.4's adaptor implements, with the arguments it reads (in
// that order) and what each is. The no-argument getters behind properties
// answer direct calls too, as the adaptor has them.
// clang-format off
const Method methods[] = {
    {Face::Accessible, "GetRole", "", {}},
    {Face::Accessible, "GetName", "", {}},
    {Face::Accessible, "GetRoleName", "", {}},
    {Face::Accessible, "GetLocalizedRoleName", "", {}},
    {Face::Accessible, "GetChildCount", "", {}},
    {Face::Accessible, "GetIndexInParent", "", {}},
    {Face::Accessible, "GetParent", "", {}},
    {Face::Accessible, "GetChildAtIndex", "i", {Child}},
    {Face::Accessible, "GetInterfaces", "", {}},
    {Face::Accessible, "GetDescription", "", {}},
    {Face::Accessible, "GetState", "", {}},
    {Face::Accessible, "GetAttributes", "", {}},
    {Face::Accessible, "GetRelationSet", "", {}},
    {Face::Accessible, "GetApplication", "", {}},
    {Face::Accessible, "GetChildren", "", {}},

    {Face::Application, "GetId", "", {}},
    {Face::Application, "GetToolkitName", "", {}},
    {Face::Application, "GetVersion", "", {}},
    {Face::Application, "GetLocale", "u", {Any}},

    {Face::Component, "Contains", "iiu", {Coordinate, Coordinate, CoordType}},
    {Face::Component, "GetAccessibleAtPoint", "iiu", {Coordinate, Coordinate, CoordType}},
    {Face::Component, "GetAlpha", "", {}},
    {Face::Component, "GetExtents", "u", {CoordType}},
    {Face::Component, "GetLayer", "", {}},
    {Face::Component, "GetMDIZOrder", "", {}},
    {Face::Component, "GetPosition", "u", {CoordType}},
    {Face::Component, "GetSize", "", {}},
    {Face::Component, "GrabFocus", "", {}, Changes},
    // The adaptor answers these three with false and reads nothing.
    {Face::Component, "SetExtents", "iiiiu", {Any, Any, Any, Any, Any}},
    {Face::Component, "SetPosition", "iiu", {Any, Any, Any}},
    {Face::Component, "SetSize", "ii", {Any, Any}},

    {Face::Action, "GetNActions", "", {}},
    {Face::Action, "GetActions", "", {}},
    {Face::Action, "DoAction", "i", {Action}, Changes, Later},
    {Face::Action, "GetName", "i", {Action}},
    {Face::Action, "GetDescription", "i", {Action}},
    {Face::Action, "GetKeyBinding", "i", {Action}},

    {Face::Text, "GetCaretOffset", "", {}},
    {Face::Text, "GetCharacterCount", "", {}},
    {Face::Text, "AddSelection", "ii", {Offset, Offset}, Changes},
    {Face::Text, "GetAttributeRun", "ib", {Offset, Any}, Reads, Adaptor, Attributes},
    {Face::Text, "GetAttributeValue", "is", {Offset, Any}, Reads, Adaptor, Attributes},
    {Face::Text, "GetAttributes", "i", {Offset}, Reads, Adaptor, Attributes},
    {Face::Text, "GetBoundedRanges", "iiiiuuu", {Any, Any, Any, Any, Any, Any, Any},
     Reads, NoRanges},
    {Face::Text, "GetCharacterAtOffset", "i", {Offset}},
    {Face::Text, "GetCharacterExtents", "iu", {Offset, CoordType}},
    {Face::Text, "GetDefaultAttributeSet", "", {}},
    {Face::Text, "GetDefaultAttributes", "", {}},
    {Face::Text, "GetNSelections", "", {}},
    {Face::Text, "GetOffsetAtPoint", "iiu", {Coordinate, Coordinate, CoordType},
     Reads, Adaptor, Window},
    // One character at a time from start to end: the range bounds the work.
    {Face::Text, "GetRangeExtents", "iiu", {Offset, EndOffset, CoordType}, Reads, Adaptor,
     RangeWork},
    {Face::Text, "GetSelection", "i", {Selection}},
    {Face::Text, "GetText", "ii", {Offset, EndOffset}},
    {Face::Text, "GetTextAfterOffset", "iu", {Offset, Boundary}},
    {Face::Text, "GetTextAtOffset", "iu", {Offset, Boundary}, Reads, Adaptor, ItemSearch},
    {Face::Text, "GetTextBeforeOffset", "iu", {Offset, Boundary}},
    {Face::Text, "RemoveSelection", "i", {Selection}, Changes},
    {Face::Text, "SetCaretOffset", "i", {Offset}, Changes},
    {Face::Text, "SetSelection", "iii", {Selection, Offset, Offset}, Changes},

    {Face::EditableText, "CopyText", "ii", {Offset, EndOffset}},
    {Face::EditableText, "CutText", "ii", {Offset, EndOffset}, Edits},
    {Face::EditableText, "DeleteText", "ii", {Offset, EndOffset}, Edits},
    {Face::EditableText, "InsertText", "isi", {Offset, Any, Length}, Edits, Insert},
    {Face::EditableText, "PasteText", "i", {Offset}, Edits},
    {Face::EditableText, "SetTextContents", "s", {Any}, Edits},

    {Face::Value, "GetCurrentValue", "", {}},
    {Face::Value, "GetMaximumValue", "", {}},
    {Face::Value, "GetMinimumIncrement", "", {}},
    {Face::Value, "GetMinimumValue", "", {}},
    {Face::Value, "SetCurrentValue", "d", {Any}, Changes, SetValue},

    {Face::Table, "GetCaption", "", {}},
    {Face::Table, "GetNColumns", "", {}},
    {Face::Table, "GetNRows", "", {}},
    {Face::Table, "GetNSelectedColumns", "", {}},
    {Face::Table, "GetNSelectedRows", "", {}},
    {Face::Table, "GetSummary", "", {}},
    {Face::Table, "GetSelectedColumns", "", {}},
    {Face::Table, "GetSelectedRows", "", {}},
    {Face::Table, "GetAccessibleAt", "ii", {Row, Column}},
    {Face::Table, "GetIndexAt", "ii", {Row, Column}},
    {Face::Table, "GetColumnAtIndex", "i", {Child}, Reads, Adaptor, CellAtChild},
    {Face::Table, "GetRowAtIndex", "i", {Child}, Reads, Adaptor, CellAtChild},
    {Face::Table, "GetColumnDescription", "i", {Column}},
    {Face::Table, "GetRowDescription", "i", {Row}},
    {Face::Table, "GetRowColumnExtentsAtIndex", "i", {Cell}, Reads, Adaptor, CellAtIndex},
    {Face::Table, "GetColumnExtentAt", "ii", {Row, Column}, Reads, Adaptor, CellAtRowColumn},
    {Face::Table, "GetRowExtentAt", "ii", {Row, Column}, Reads, Adaptor, CellAtRowColumn},
    {Face::Table, "GetColumnHeader", "i", {Column}},
    {Face::Table, "GetRowHeader", "i", {Row}},
    {Face::Table, "IsColumnSelected", "i", {Column}},
    {Face::Table, "IsRowSelected", "i", {Row}},
    {Face::Table, "IsSelected", "ii", {Row, Column}, Reads, Adaptor, CellAtRowColumn},
    {Face::Table, "AddColumnSelection", "i", {Column}, Changes},
    {Face::Table, "AddRowSelection", "i", {Row}, Changes},
    {Face::Table, "RemoveColumnSelection", "i", {Column}, Changes},
    {Face::Table, "RemoveRowSelection", "i", {Row}, Changes},
};
// clang-format on

// The properties the adaptor declares. Properties.Get(interface, name)
// reaches its getter "Get" + name; Set its setter "Set" + name, which reads
// the value as the third argument.
struct Property {
    Face face;
    const char *name;
    bool writable;
};
constexpr Property properties[] = {
    {Face::Accessible, "Name", false},
    {Face::Accessible, "Description", false},
    {Face::Accessible, "Parent", false},
    {Face::Accessible, "ChildCount", false},
    {Face::Action, "NActions", false},
    {Face::Application, "ToolkitName", false},
    {Face::Application, "Version", false},
    {Face::Application, "Id", true},
    {Face::Table, "NRows", false},
    {Face::Table, "NColumns", false},
    {Face::Table, "Caption", false},
    {Face::Table, "Summary", false},
    {Face::Table, "NSelectedRows", false},
    {Face::Table, "NSelectedColumns", false},
    {Face::Text, "CharacterCount", false},
    {Face::Text, "CaretOffset", false},
    {Face::Value, "MinimumValue", false},
    {Face::Value, "MaximumValue", false},
    {Face::Value, "MinimumIncrement", false},
    {Face::Value, "CurrentValue", true},
};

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

// The window an object lies in: its widget's, or the nearest widget's above it
// (a menu item's menu, a tab's strip, a cell's list).
QWidget *windowOf(QAccessibleInterface *iface)
{
    for (int depth = 0; iface && depth < 64; ++depth, iface = iface->parent())
        if (auto *widget = qobject_cast<QWidget *>(iface->object()))
            return widget->window();
    return nullptr;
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
// lets through ranges of up to 2^25 (about 25 ms here); a text box places a
// character at a cost of its own, and the range bounds that work.
bool rangeWorkTooLarge(QAccessibleInterface *iface, int start, int end)
{
    if (!qobject_cast<QLineEdit *>(iface->object()))
        return false;
    if (end == -1)
        end = iface->textInterface()->characterCount();
    if (end <= start)
        return false; // answered at once
    const qint64 work = (qint64(end) - start + 1) * (qint64(start) + end) / 2;
    return work > (qint64(1) << 25);
}

// A refusal: the error's name and what it says.
struct Refusal {
    QDBusError::ErrorType type = QDBusError::NoError;
    QString text;
    explicit operator bool() const { return type != QDBusError::NoError; }
};

Refusal refuse(QDBusError::ErrorType type, const QString &text)
{
    return {type, text};
}

Refusal outOfRange(const QDBusMessage &message, int position, const QString &range)
{
    return refuse(QDBusError::InvalidArgs, QStringLiteral("%1.%2: argument %3 %4")
                                               .arg(message.interface(), message.member())
                                               .arg(position + 1)
                                               .arg(range));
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
        const Method *method = nullptr;
        for (const Method &row : methods)
            if (row.face == face && message.member() == QLatin1String(row.member))
                method = &row;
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
        const Property *property = nullptr;
        for (const Property &row : properties)
            if (row.face == face && name == QLatin1String(row.name))
                property = &row;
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
