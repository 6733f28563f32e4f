// The screenshot catalogue: which file each chooser item shows.
#pragma once

#include "content/layout.h"

#include <QString>

#include <span>

struct ScreenshotTable {
    std::span<const layout::Screenshot> items; // indexed by the chooser's selected item
};

inline constexpr ScreenshotTable IntroScreenshots{layout::introScreenshots};   // ComboBox1
inline constexpr ScreenshotTable Quake3Screenshots{layout::quake3Screenshots}; // ComboBox2
inline constexpr ScreenshotTable MirrorScreenshots{layout::mirrorScreenshots}; // ComboBox3

// The marker for "no screenshot chosen".
inline const QString NoScreenshot = QStringLiteral(" ");

// The file for a selected index, or the marker when the table has no row.
QString screenshotPath(const ScreenshotTable &table, int selectedIndex);

// What a screen reader calls the viewer's picture of one screenshot: the
// item's text, "Quake3_1", as the chooser shows it; empty for an index
// without a row.
QString screenshotName(const ScreenshotTable &table, int selectedIndex);

// One "See Image" request: look the index up, load the file into Form2, name
// its picture (and describe the window by it), then show Form2. Nothing happens when no item is
// chosen.
void requestScreenshot(const ScreenshotTable &table, int selectedIndex);
