// The tutorial window's controls as data: one row per control, in creation
// order, pages in tree order. The window builds itself from these rows.
#pragma once

#include <span>

namespace layout {

enum class Kind {
    PageControl, // a notebook; its parent is the client area or a page
    TabSheet,    // a page of the page control named as parent; text = tab caption
    StatusBar,   // text = the notice
    TextBox,     // Page text box; its text is the resource :/text/<name>.txt
    FramedText,  // a panel (name) holding a Page text box (inner) at 0, 0, same size
    Picture,     // Side picture; text = resource of the built-in picture
    Chooser,     // Screenshot chooser; text = prompt, inner = items separated by "|"
    Button,      // Page button; text = caption, inner = handler
};

enum Flags : unsigned {
    None = 0,
    NoWordWrap = 1,        // long lines run on; the horizontal bar scrolls them
    KeepSelection = 2,     // the selection stays visible without the focus
    WindowTextCaption = 4, // the caption in the window-text colour, not black
};

struct Row {
    const char *page; // the container: "" for the client area, else a page or page control
    const char *name; // component name, also the Qt object name
    Kind kind;
    int left, top, width, height;
    int focus;        // place in the page's focus order, -1 for none
    const char *text; // caption, prompt, notice or picture resource
    const char *inner = "";
    unsigned flags = None;
};

std::span<const Row> mainWindow();

// Page number (0 to 9) to top-level page; numbers 5 and 6 are crossed over
// with respect to the tab positions.
std::span<const char *const> pageNumbers();

} // namespace layout
