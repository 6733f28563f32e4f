// The windows' controls as data: one row per control, in creation order, pages
// in tree order. Each window builds itself from its rows.
#pragma once

#include "content/command.h"

#include <span>
#include <string_view>

namespace layout {

enum class Kind {
    PageControl,  // a notebook; its parent is the client area or a page
    TabSheet,     // a page of the page control named as parent, under its caption
    StatusBar,    // shows its notice
    TextBox,      // Page text box, showing its text
    FramedText,   // a panel holding the Page text box box at 0, 0, same size
    Picture,      // Side picture showing the built-in picture (none when empty)
    Chooser,      // Screenshot chooser: its prompt over its items
    Button,       // Page button: caption and command
    DialogButton, // a dialog's default button under its caption
};

enum Flags : unsigned {
    None = 0,
    NoWordWrap = 1,        // long lines run on; the horizontal bar scrolls them
    KeepSelection = 2,     // the selection stays visible without the focus
    WindowTextCaption = 4, // the caption in the window-text colour, not black
};

struct Place {
    int left = 0, top = 0, width = 0, height = 0;
};

// One item of a chooser and the screenshot file it shows (relative to the
// working directory).
struct Screenshot {
    const char *caption;
    const char *file;
};

struct Row {
    const char *page = ""; // the container: "" for the client area, else a page or page control
    const char *name = ""; // component name, also the Qt object name
    Kind kind = Kind::TextBox;
    Place place = {};
    int focus = -1;                         // place in the page's focus order, -1 for none
    const char *caption = "";               // TabSheet, Button, DialogButton
    const char *notice = "";                // StatusBar
    const char *picture = "";               // Picture: resource of the built-in picture
    const char *prompt = "";                // Chooser
    std::span<const Screenshot> items = {}; // Chooser
    const char *box = "";                   // FramedText: the text box's name
    const char *text = "";         // TextBox, FramedText: resource; "" for :/text/<box name>.txt
    command::Command command = {}; // Button: what it does, its handler (Button2Click)
    unsigned flags = None;
};

// The items of the three choosers. Quake4_5 shows quake3_5.jpg.
inline constexpr Screenshot introScreenshots[] = {
    {"Voxtra Quake3", "bmps\\quake3_1.jpg"},
    {"Mirror Demo", "bmps\\mirror_1.jpg"},
};
inline constexpr Screenshot quake3Screenshots[] = {
    {"Quake3_1", "bmps\\quake3_1.jpg"}, {"Quake3_2", "bmps\\quake3_2.jpg"},
    {"Quake3_3", "bmps\\quake3_3.jpg"}, {"Quake3_4", "bmps\\quake3_4.jpg"},
    {"Quake4_5", "bmps\\quake3_5.jpg"},
};
inline constexpr Screenshot mirrorScreenshots[] = {
    {"Mirror_1", "bmps\\mirror_1.jpg"}, {"Mirror_2", "bmps\\mirror_2.jpg"},
    {"Mirror_3", "bmps\\mirror_3.jpg"}, {"Mirror_4", "bmps\\mirror_4.jpg"},
    {"Mirror_5", "bmps\\mirror_5.jpg"},
};

std::span<const Row> mainWindow();
std::span<const Row> viewer();
std::span<const Row> about();

// The row of the tutorial window's control of that name, or null.
const Row *mainWindowRow(std::string_view name);

// Page number (0 to 9) to top-level page; numbers 5 and 6 are crossed over
// with respect to the tab positions.
std::span<const char *const> pageNumbers();

} // namespace layout
