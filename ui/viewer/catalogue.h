// The screenshot catalogue: which file each chooser item shows.
#pragma once

#include <QString>

#include <span>

struct ScreenshotTable {
    std::span<const char *const> files; // indexed by the chooser's selected item
};

extern const ScreenshotTable IntroScreenshots;  // ComboBox1
extern const ScreenshotTable Quake3Screenshots; // ComboBox2
extern const ScreenshotTable MirrorScreenshots; // ComboBox3

// The marker for "no screenshot chosen".
inline const QString NoScreenshot = QStringLiteral(" ");

// The file for a selected index, or the marker when the table has no row.
QString screenshotPath(const ScreenshotTable &table, int selectedIndex);

// One "See Image" request: look the index up, load the file into Form2, then
// show Form2. Nothing happens when no item is chosen.
void requestScreenshot(const ScreenshotTable &table, int selectedIndex);
