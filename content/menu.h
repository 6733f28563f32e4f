// The tutorial window's main menu as data: bar items and their drop-down
// items in menu order, each drop-down item with its command.
#pragma once

#include "content/command.h"

#include <span>

namespace menu {

struct Item {
    const char *bar;               // the bar item it drops down from; "" for a bar item itself
    const char *name;              // component name, also the Qt object name
    const char *caption;           // exact, blanks included
    command::Command command = {}; // what a drop-down item does: its handler (About1Click)
};

// Bar items and their drop-down items, in menu order: each bar item is
// followed by its list.
std::span<const Item> mainMenu();

} // namespace menu
