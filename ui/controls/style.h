// The program's colours and fonts, and the named styles of page controls.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QComboBox;
class QPushButton;
class QTextEdit;

namespace style {

// The classic system colours the windows are drawn in, by role.
enum class SystemColour { BtnFace, WindowText, GrayText, InfoText, InactiveCaptionText };
QColor systemColour(SystemColour role);

// A text colour for a background: the fixed colour where it reaches 4.5:1,
// else the theme's colour for that text (a dark theme's light button text),
// else black or white, whichever stands out more (always at least 4.58:1).
QColor readableOn(const QColor &background, const QColor &fixed, const QColor &themeText);

// Tells Qt which installed faces stand in for the named ones.
void installFontSubstitutions();

// The first of a family and its substitutes that is installed, else the
// family itself.
QString installedFace(const QString &family);

// The fonts of the declared families, each naming its installed face.
QFont windowFont();   // "MS Sans Serif", 11 px: window, tab captions, dialog
QFont pageTextFont(); // "Arial", 13 px, bold
QFont chooserFont();  // "Arial Black", 13 px
QFont buttonFont();   // "Arial Black", 11 px

struct TextBoxOptions {
    bool wordWrap = true;
    bool selectionAlwaysVisible = false;
};
// Page text box: read-only, sunken border, grey background, both scroll bars
// always there (disabled when there is nothing to scroll).
void applyPageTextBox(QTextEdit *box, TextBoxOptions options = {});
void setPageText(QTextEdit *box, const QString &text);

// Screenshot chooser: editable drop-down with a prompt that is not an item.
void applyScreenshotChooser(QComboBox *box, const QString &prompt, const QStringList &items);

// Page button: a default button in "Arial Black".
void applyPageButton(QPushButton *button, bool windowTextCaption);

} // namespace style
