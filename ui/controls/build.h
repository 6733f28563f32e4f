// Builds a window's controls from its layout rows, and chains their focus
// order. The tutorial window, the viewer and the About dialog are all built so.
#pragma once

#include "content/layout.h"

#include <QHash>
#include <QList>
#include <QString>

#include <span>

class QPushButton;
class QWidget;

namespace build {

struct PageButton {
    QPushButton *button;
    const layout::Row *row; // its caption and command
};

struct Controls {
    QHash<QString, QWidget *> byName;
    QList<PageButton> buttons;   // the Page buttons, in row order
    QList<QWidget *> focusChain; // the focus order the controls were chained in
};

// Creates the rows' controls in client (the container named ""), in row
// order, and chains the focus: tree order, each container's controls by their
// focus place, a nested page control followed by its pages.
Controls controls(QWidget *client, std::span<const layout::Row> rows);

} // namespace build
