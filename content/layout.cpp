/*
 * Holds the contents of three windows as constant tables and hands them out as read-only views, so
 * a change of control, position or caption is made in a row here. A row names its container by
 * string, and a container's row stands before the rows placed in it, so a reader that creates
 * controls in table order finds each parent already made. Buttons tie to choosers by name in the
 * same way, through the command in their row. The tables are compile-time constants with static
 * storage: the views and row pointers returned stay valid for the whole run, need no set-up call
 * and own nothing.
 */
#include "content/layout.h"

#include <algorithm>

namespace layout {
namespace {

using command::Document;

// clang-format off
constexpr Row mainRows[] = {
    {.page = "", .name = "PageControl1", .kind = Kind::PageControl, .place = {0, 8, 641, 465},
     .focus = 0},
    {.page = "PageControl1", .name = "TabSheet1", .kind = Kind::TabSheet,
     .caption = "Introduction"},
    {.page = "TabSheet1", .name = "Image1", .kind = Kind::Picture, .place = {456, 8, 169, 185},
     .picture = ":/pictures/logo.bmp"},
    {.page = "TabSheet1", .name = "RichEdit1", .kind = Kind::TextBox, .place = {8, 8, 441, 425},
     .focus = 0, .flags = unsigned(NoWordWrap | KeepSelection)},
    {.page = "TabSheet1", .name = "ComboBox1", .kind = Kind::Chooser, .place = {456, 200, 169, 26},
     .focus = 1, .prompt = "See Intro Images", .items = introScreenshots},
    {.page = "TabSheet1", .name = "Button1", .kind = Kind::Button, .place = {552, 232, 73, 33},
     .focus = 2, .caption = "See Image", .command = command::showScreenshot("ComboBox1")},
    {.page = "PageControl1", .name = "TabSheet2", .kind = Kind::TabSheet,
     .caption = "Programming Book"},
    {.page = "TabSheet2", .name = "Image7", .kind = Kind::Picture, .place = {456, 8, 169, 169},
     .picture = ":/pictures/bookcover.jpg"},
    {.page = "TabSheet2", .name = "RichEdit15", .kind = Kind::TextBox, .place = {8, 8, 441, 425},
     .focus = 0},
    {.page = "TabSheet2", .name = "Button4", .kind = Kind::Button, .place = {544, 192, 81, 33},
     .focus = 1, .caption = "See Content",
     .command = command::openDocument(Document::ProgrammingBook)},
    {.page = "PageControl1", .name = "TabSheet3", .kind = Kind::TabSheet, .caption = "Demos"},
    {.page = "TabSheet3", .name = "PageControl2", .kind = Kind::PageControl,
     .place = {8, 8, 617, 417}, .focus = 0},
    {.page = "PageControl2", .name = "TabSheet8", .kind = Kind::TabSheet,
     .caption = "Voxtra Quake 3"},
    {.page = "TabSheet8", .name = "Image2", .kind = Kind::Picture, .place = {456, 176, 145, 121},
     .picture = ":/pictures/quake3_view1.bmp"},
    {.page = "TabSheet8", .name = "Image3", .kind = Kind::Picture, .place = {456, 8, 145, 121},
     .picture = ":/pictures/quake3_view2.bmp"},
    {.page = "TabSheet8", .name = "Panel7", .kind = Kind::FramedText, .place = {8, 8, 441, 369},
     .focus = 0, .box = "RichEdit7"},
    {.page = "TabSheet8", .name = "ComboBox2", .kind = Kind::Chooser, .place = {456, 312, 145, 26},
     .focus = 1, .prompt = "See VQ3 Imgs", .items = quake3Screenshots},
    {.page = "TabSheet8", .name = "Button2", .kind = Kind::Button, .place = {512, 136, 89, 33},
     .focus = 2, .caption = "Launch Demo",
     .command = command::launchDemo("\\demos\\vquake3\\exe\\", "quake_step4")},
    {.page = "TabSheet8", .name = "Button12", .kind = Kind::Button, .place = {528, 344, 73, 33},
     .focus = 3, .caption = "See Image",
     .command = command::showScreenshot("ComboBox2"), .flags = WindowTextCaption},
    {.page = "PageControl2", .name = "TabSheet13", .kind = Kind::TabSheet, .caption = "Mirror"},
    {.page = "TabSheet13", .name = "Image4", .kind = Kind::Picture, .place = {456, 8, 145, 121},
     .picture = ":/pictures/mirror_view1.bmp"},
    {.page = "TabSheet13", .name = "Image5", .kind = Kind::Picture, .place = {456, 176, 145, 121},
     .picture = ":/pictures/mirror_view2.bmp"},
    {.page = "TabSheet13", .name = "Panel8", .kind = Kind::FramedText, .place = {8, 8, 441, 369},
     .focus = 0, .box = "RichEdit8"},
    {.page = "TabSheet13", .name = "ComboBox3", .kind = Kind::Chooser, .place = {456, 312, 145, 26},
     .focus = 1, .prompt = "See Mirror Imgs", .items = mirrorScreenshots},
    {.page = "TabSheet13", .name = "Button3", .kind = Kind::Button, .place = {512, 136, 89, 33},
     .focus = 2, .caption = "Launch Demo",
     .command = command::launchDemo("\\demos\\mirror\\", "mirrorv")},
    {.page = "TabSheet13", .name = "Button13", .kind = Kind::Button, .place = {528, 344, 73, 33},
     .focus = 3, .caption = "See Image",
     .command = command::showScreenshot("ComboBox3"), .flags = WindowTextCaption},
    {.page = "PageControl2", .name = "TabSheet14", .kind = Kind::TabSheet,
     .caption = "Demos into SDKs"},
    {.page = "TabSheet14", .name = "RichEdit28", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl2", .name = "TabSheet15", .kind = Kind::TabSheet,
     .caption = "Download other Demos"},
    {.page = "TabSheet15", .name = "RichEdit9", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl1", .name = "TabSheet4", .kind = Kind::TabSheet, .caption = "Voxtra SKDs"},
    {.page = "TabSheet4", .name = "RichEdit2", .kind = Kind::TextBox, .place = {8, 12, 617, 413},
     .focus = 0},
    {.page = "PageControl1", .name = "TabSheet5", .kind = Kind::TabSheet, .caption = "Tools"},
    {.page = "TabSheet5", .name = "PageControl3", .kind = Kind::PageControl,
     .place = {8, 8, 617, 417}, .focus = 0},
    {.page = "PageControl3", .name = "TabSheet17", .kind = Kind::TabSheet,
     .caption = "World Builder"},
    {.page = "TabSheet17", .name = "RichEdit29", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl3", .name = "TabSheet18", .kind = Kind::TabSheet,
     .caption = "Terrain Builder"},
    {.page = "TabSheet18", .name = "RichEdit11", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl3", .name = "TabSheet19", .kind = Kind::TabSheet,
     .caption = "World Text Editor"},
    {.page = "TabSheet19", .name = "RichEdit12", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl3", .name = "TabSheet20", .kind = Kind::TabSheet,
     .caption = "World Viewer"},
    {.page = "TabSheet20", .name = "RichEdit13", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl1", .name = "TabSheet6", .kind = Kind::TabSheet, .caption = "Engine APIs"},
    {.page = "TabSheet6", .name = "PageControl5", .kind = Kind::PageControl,
     .place = {8, 8, 617, 417}, .focus = 0},
    {.page = "PageControl5", .name = "TabSheet27", .kind = Kind::TabSheet,
     .caption = "The Engine API"},
    {.page = "TabSheet27", .name = "Image15", .kind = Kind::Picture, .place = {456, 8, 145, 121},
     .picture = ":/pictures/bookcover.jpg"},
    {.page = "TabSheet27", .name = "Panel20", .kind = Kind::FramedText, .place = {8, 8, 441, 369},
     .focus = 0, .box = "RichEdit20"},
    {.page = "TabSheet27", .name = "Button5", .kind = Kind::Button, .place = {520, 144, 81, 33},
     .focus = 1, .caption = "See Content",
     .command = command::openDocument(Document::ProgrammingBook)},
    {.page = "PageControl5", .name = "TabSheet28", .kind = Kind::TabSheet,
     .caption = "The Camera API"},
    {.page = "TabSheet28", .name = "Image16", .kind = Kind::Picture, .place = {456, 8, 145, 121},
     .picture = ":/pictures/bookcover.jpg"},
    {.page = "TabSheet28", .name = "Panel21", .kind = Kind::FramedText, .place = {8, 8, 441, 369},
     .focus = 0, .box = "RichEdit21"},
    {.page = "TabSheet28", .name = "Button6", .kind = Kind::Button, .place = {520, 144, 81, 33},
     .focus = 1, .caption = "See Content",
     .command = command::openDocument(Document::ProgrammingBook)},
    {.page = "PageControl5", .name = "TabSheet29", .kind = Kind::TabSheet,
     .caption = "The Object API"},
    {.page = "TabSheet29", .name = "Image17", .kind = Kind::Picture, .place = {456, 8, 145, 121},
     .picture = ":/pictures/bookcover.jpg"},
    {.page = "TabSheet29", .name = "Panel22", .kind = Kind::FramedText, .place = {8, 8, 441, 369},
     .focus = 0, .box = "RichEdit22"},
    {.page = "TabSheet29", .name = "Button7", .kind = Kind::Button, .place = {520, 144, 81, 33},
     .focus = 1, .caption = "See Content",
     .command = command::openDocument(Document::ProgrammingBook)},
    {.page = "PageControl5", .name = "TabSheet30", .kind = Kind::TabSheet,
     .caption = "The Group API"},
    {.page = "TabSheet30", .name = "Image18", .kind = Kind::Picture, .place = {456, 8, 145, 121},
     .picture = ":/pictures/bookcover.jpg"},
    {.page = "TabSheet30", .name = "Panel23", .kind = Kind::FramedText, .place = {8, 8, 441, 369},
     .focus = 0, .box = "RichEdit23"},
    {.page = "TabSheet30", .name = "Button8", .kind = Kind::Button, .place = {520, 144, 81, 33},
     .focus = 1, .caption = "See Content",
     .command = command::openDocument(Document::ProgrammingBook)},
    {.page = "PageControl5", .name = "TabSheet31", .kind = Kind::TabSheet,
     .caption = "The Polygon API"},
    {.page = "TabSheet31", .name = "Image19", .kind = Kind::Picture, .place = {456, 8, 145, 121},
     .picture = ":/pictures/bookcover.jpg"},
    {.page = "TabSheet31", .name = "Panel24", .kind = Kind::FramedText, .place = {8, 8, 441, 369},
     .focus = 0, .box = "RichEdit24"},
    {.page = "TabSheet31", .name = "Button9", .kind = Kind::Button, .place = {520, 144, 81, 33},
     .focus = 1, .caption = "See Content",
     .command = command::openDocument(Document::ProgrammingBook)},
    {.page = "PageControl5", .name = "TabSheet32", .kind = Kind::TabSheet,
     .caption = "The Point API"},
    {.page = "TabSheet32", .name = "RichEdit3", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl5", .name = "TabSheet33", .kind = Kind::TabSheet,
     .caption = "The Track API"},
    {.page = "TabSheet33", .name = "RichEdit16", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl5", .name = "TabSheet34", .kind = Kind::TabSheet,
     .caption = "The Bitmap API"},
    {.page = "TabSheet34", .name = "Image22", .kind = Kind::Picture, .place = {456, 8, 145, 121},
     .picture = ":/pictures/bookcover.jpg"},
    {.page = "TabSheet34", .name = "Panel27", .kind = Kind::FramedText, .place = {8, 8, 441, 369},
     .focus = 0, .box = "RichEdit27"},
    {.page = "TabSheet34", .name = "Button10", .kind = Kind::Button, .place = {520, 144, 81, 33},
     .focus = 1, .caption = "See Content",
     .command = command::openDocument(Document::ProgrammingBook)},
    {.page = "PageControl5", .name = "TabSheet35", .kind = Kind::TabSheet,
     .caption = "The Math API"},
    {.page = "TabSheet35", .name = "RichEdit17", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl5", .name = "TabSheet36", .kind = Kind::TabSheet,
     .caption = "The Utilities API"},
    {.page = "TabSheet36", .name = "RichEdit18", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl5", .name = "TabSheet37", .kind = Kind::TabSheet,
     .caption = "The Animation API"},
    {.page = "TabSheet37", .name = "Image25", .kind = Kind::Picture, .place = {456, 8, 145, 121},
     .picture = ":/pictures/bookcover.jpg"},
    {.page = "TabSheet37", .name = "Panel30", .kind = Kind::FramedText, .place = {8, 8, 441, 369},
     .focus = 0, .box = "RichEdit30"},
    {.page = "TabSheet37", .name = "Button11", .kind = Kind::Button, .place = {520, 144, 81, 33},
     .focus = 1, .caption = "See Content",
     .command = command::openDocument(Document::ProgrammingBook)},
    {.page = "PageControl5", .name = "TabSheet38", .kind = Kind::TabSheet,
     .caption = "The 3D Card API"},
    {.page = "TabSheet38", .name = "RichEdit19", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl5", .name = "TabSheet39", .kind = Kind::TabSheet,
     .caption = "The Profiler API"},
    {.page = "TabSheet39", .name = "RichEdit25", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl5", .name = "TabSheet40", .kind = Kind::TabSheet,
     .caption = "The Background API"},
    {.page = "TabSheet40", .name = "RichEdit26", .kind = Kind::TextBox, .place = {8, 8, 593, 369},
     .focus = 0},
    {.page = "PageControl1", .name = "TabSheet7", .kind = Kind::TabSheet,
     .caption = "Getting Started"},
    {.page = "TabSheet7", .name = "RichEdit6", .kind = Kind::TextBox, .place = {8, 8, 617, 425},
     .focus = 0},
    {.page = "PageControl1", .name = "TabSheet9", .kind = Kind::TabSheet,
     .caption = "Get a License"},
    {.page = "TabSheet9", .name = "RichEdit4", .kind = Kind::TextBox, .place = {8, 8, 617, 425},
     .focus = 0},
    {.page = "PageControl1", .name = "TabSheet10", .kind = Kind::TabSheet,
     .caption = "What You Will Get"},
    {.page = "TabSheet10", .name = "RichEdit5", .kind = Kind::TextBox, .place = {8, 8, 617, 425},
     .focus = 0},
    {.page = "PageControl1", .name = "TabSheet11", .kind = Kind::TabSheet,
     .caption = "Web Addresses"},
    {.page = "TabSheet11", .name = "RichEdit10", .kind = Kind::TextBox, .place = {8, 8, 617, 425},
     .focus = 0},
    {.page = "", .name = "StatusBar1", .kind = Kind::StatusBar, .place = {0, 474, 642, 16},
     .notice = "VOXTRA 3D ENGINE - Copyright (c) 1997-2002 Voxtra Software Inc."},
};
// clang-format on

// The viewer: one picture, filled by each request.
constexpr Row viewerRows[] = {
    {.name = "Image1", .kind = Kind::Picture, .place = {8, 8, 700, 500}},
};

// The dialog's rows leave page at its default "", which places both controls in the client area.
// The text box has to give its resource: with text left empty, the rule in the header would lead
// to :/text/RichEdit1.txt, the text of the main window's control of the same name. Its flags
// combine to 1 | 2 = 3. The button is created first and also comes first in the focus order, 0
// before 1. The text ends at 8 + 217 = 225, so the button at 236 sits 11 below it; a taller text
// box needs the button moved as well.
constexpr Row aboutRows[] = {
    {.name = "OKBtn",
     .kind = Kind::DialogButton,
     .place = {303, 236, 75, 25},
     .focus = 0,
     .caption = "OK"},
    {.name = "RichEdit1",
     .kind = Kind::TextBox,
     .place = {8, 8, 369, 217},
     .focus = 1,
     .text = ":/text/About.txt",
     .flags = unsigned(NoWordWrap | KeepSelection)},
};

// The index is the page number and the string must match the name of a TabSheet row whose page is
// PageControl1. The compiler does not check that, so renaming such a row means changing it here
// too. Following the rows, the tab at position 5 is TabSheet6 (Engine APIs) and the one at 6 is
// TabSheet7 (Getting Started), while number 5 gives TabSheet7 and number 6 gives TabSheet6.
// Sorting the list would therefore send both numbers to the wrong page. TabSheet8 is absent
// because it is a page of the inner PageControl2, so number 7 goes to TabSheet9.
constexpr const char *numbers[] = {"TabSheet1",  "TabSheet2", "TabSheet3", "TabSheet4",
                                   "TabSheet5",  "TabSheet7", "TabSheet6", "TabSheet9",
                                   "TabSheet10", "TabSheet11"};

} // namespace

// The order of the view carries meaning: PageControl1 comes before TabSheet3, that before
// PageControl2, and that before TabSheet8 and its controls. Sorting or filtering the rows before
// building would break the parent lookup, and moving TabSheet rows changes the order in which
// pages are met.
std::span<const Row> mainWindow()
{
    // The array converts to a span that takes its length from the array type, so a row added to
    // the table is included with no count to update. No row is copied; the caller sees the table
    // itself.
    return mainRows;
}

// A single row comes back, and its picture is left empty, so the control starts without a built-in
// picture. Its name, Image1, is also used by a row of the main window; a name identifies a control
// only within one window's table.
std::span<const Row> viewer()
{
    // The one-row table still goes out as a span, so a window can be built by the same loop over
    // rows whether it has one control or many.
    return viewerRows;
}

// Unlike the main window's table, this one has no nested containers, so its order settles only
// which control is created first. Focus order is given separately by each row's focus value.
std::span<const Row> about()
{
    // As with the other tables, the view refers to static storage, so a caller may keep it or the
    // address of a row in it after this call returns.
    return aboutRows;
}

// Searches the main window's table only, so "Image1" gives the logo's row at 456, 8 and not the
// viewer's picture, and "OKBtn" gives null. The box inside a FramedText has no row of its own:
// "RichEdit7" is also not found, since it appears just as the box of Panel7. For "ComboBox2" the
// row returned carries the five items of quake3Screenshots, which is how a chooser name held in a
// command can be turned into its list of files.
const Row *mainWindowRow(std::string_view name)
{
    // A linear scan, because the rows are in creation order and not sorted by name. Comparing with
    // a string_view compares the characters, case included, not the pointers, so a name built at
    // run time matches too. The first match wins, so names must stay unique within this table or a
    // later row becomes unreachable.
    const auto row = std::find_if(std::begin(mainRows), std::end(mainRows),
                                  [name](const Row &r) { return name == r.name; });
    // The end iterator points one past the last row and must not be read, so a failed search
    // becomes null, which callers have to test for. An empty name ends here as well, as every row
    // of this table has a name.
    return row == std::end(mainRows) ? nullptr : row;
}

// The result holds page names, not rows; passing one to mainWindowRow gives the page's caption and
// container. For example, element 5 is "TabSheet7", whose row has the caption "Getting Started".
std::span<const char *const> pageNumbers()
{
    // The span has ten elements, so valid indexes run from 0 to 9. Its operator[] is not required
    // to check the range, so a number from outside must be tested against size() first.
    return numbers;
}

} // namespace layout
