// The calls Qt 6.4's AT-SPI adaptor implements, with what it reads of each.
#pragma once

#include <QString>

#include <array>

namespace a11y::atspi {

// The AT-SPI interfaces the adaptor implements.
enum class Face { Accessible, Action, Application, Component, EditableText, Table, Text, Value };

// The interface an AT-SPI interface name names; false when the adaptor has
// no such interface.
bool faceNamed(const QString &name, Face *face);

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

// The properties the adaptor declares. Properties.Get(interface, name)
// reaches its getter "Get" + name; Set its setter "Set" + name, which reads
// the value as the third argument.
struct Property {
    Face face;
    const char *name;
    bool writable;
};

// The row of the method an interface has by that name, or null.
const Method *findMethod(Face face, const QString &member);
// The row of the property an interface declares by that name, or null.
const Property *findProperty(Face face, const QString &name);

} // namespace a11y::atspi
