// The main menu as data, each item with its command, and the rule that gives its items their access
// keys.
#pragma once

#include "content/command.h"

#include <QString>
#include <QStringList>

#include <span>

namespace menu {

struct Item {
    const char *bar;               // the bar item it drops down from; "" for a bar item itself
    const char *name;              // component name, also the Qt object name
    const char *caption;           // exact, blanks included
    const char *handler = "";      // a drop-down item's handler name
    command::Command command = {}; // what a drop-down item does
};

// Bar items and their drop-down items, in menu order: each bar item is
// followed by its list.
std::span<const Item> mainMenu();

// The access key of each caption of one level: the first letter or digit of
// the caption not taken by an earlier item (letters compared in upper case);
// a null QChar where none is left.
QList<QChar> accessKeys(const QStringList &captions);

// The caption with its access key marked as a Qt mnemonic ("&" before it;
// literal "&" doubled).
QString markAccessKey(const QString &caption, QChar key);

} // namespace menu
