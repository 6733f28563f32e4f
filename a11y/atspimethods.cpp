/*
 * Holds the fixed tables that say which AT-SPI calls and properties are known and how each is to
 * be treated, and looks rows up in them. A D-Bus interface name is first turned into a Face, and
 * that Face together with a member or property name then selects one row. The lookups only find
 * rows: argument ranges, effects and the writable flag are data for the caller to act on. The
 * tables are constant and nothing else is kept between calls, so lookups can come in any order and
 * a returned row stays valid for the life of the program.
 */
#include "a11y/atspimethods.h"

namespace a11y::atspi {
namespace {

// Ties a Face to the full interface name that callers send over D-Bus.
struct FaceName {
    Face face;
    const char *name;
};
// Each Face has one row here. A Face added without a row could never come out of faceNamed(), so
// its methods and properties could not be reached from an interface name.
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

} // namespace

// Writes *face only on a match. After false it still holds whatever the caller put there, so the
// result has to be tested before the Face is used.
bool faceNamed(const QString &name, Face *face)
{
    // The whole name must match, case included: "org.a11y.atspi.Text" gives Face::Text, while
    // plain "Text" or "org.a11y.atspi.text" gives false.
    for (const FaceName &row : faceNames)
        if (name == QLatin1String(row.name)) {
            *face = row.face;
            return true;
        }
    return false;
}

// The Face is part of the key because interfaces share member names: GetName takes no argument on
// Accessible but an action number, signature "i", on Action. The signature of the call is not
// compared here, so a caller must check it against the row before reading arguments by it. The row
// belongs to the table and must not be deleted.
const Method *findMethod(Face face, const QString &member)
{
    // The first match wins, so a second row with the same face and member would never be found. In
    // the row returned, args has seven entries whatever the method takes, and those not listed are
    // zero, which is Arg::Any. GetText lists Offset and EndOffset and has five Any after them; the
    // length of its signature "ii", not args.size(), tells that it takes two.
    for (const Method &row : methods)
        if (row.face == face && member == QLatin1String(row.member))
            return &row;
    // Null also stands for a method that exists on another interface only, such as GetNRows asked
    // of Face::Text.
    return nullptr;
}

// Takes the bare property name, without the "Get" or "Set" of its accessor methods: "NRows" finds
// a row for Face::Table, "GetNRows" does not.
const Property *findProperty(Face face, const QString &name)
{
    // A read-only property is found like a writable one, so a caller handling a Set must look at
    // writable itself. Value's CurrentValue comes back with true, its MinimumValue with false.
    for (const Property &row : properties)
        if (row.face == face && name == QLatin1String(row.name))
            return &row;
    // A getter among the methods does not imply a property: Accessible has GetRole, yet "Role"
    // ends here with null.
    return nullptr;
}

} // namespace a11y::atspi
