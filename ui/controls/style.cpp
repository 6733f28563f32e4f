#include "ui/controls/style.h"

#include "a11y/contrast.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace style {

QColor systemColour(SystemColour role)
{
    const QPalette palette = QApplication::palette();
    switch (role) {
    case SystemColour::BtnFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case SystemColour::WindowText:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case SystemColour::GrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case SystemColour::InfoText:
        return palette.color(QPalette::Active, QPalette::ToolTipText);
    case SystemColour::InactiveCaptionText:
        // Qt has no role for it; the classic desktop's value.
        return QColor(0xC0, 0xC0, 0xC0);
    }
    return {};
}

QColor readableOn(const QColor &background, const QColor &fixed, const QColor &themeText)
{
    constexpr double enough = 4.5;
    if (a11y::contrastRatio(fixed, background) >= enough)
        return fixed;
    if (a11y::contrastRatio(themeText, background) >= enough)
        return themeText;
    const QColor black(Qt::black), white(Qt::white);
    return a11y::contrastRatio(black, background) >= a11y::contrastRatio(white, background) ? black
                                                                                            : white;
}

void installFontSubstitutions()
{
    // Liberation Sans has Arial's metrics.
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    // "Arial Black" is a family of one heavy face, asked for at the regular
    // weight. Inter's and Lato's black faces are also listed as families of
    // their own ("Inter Black", "Lato Black") with a regular style, so the
    // same request lands on them. Inter Black is the nearer: a grotesque with
    // a large x-height and wide, heavy letters ("See Content" at 11 px is
    // 68 px wide, Lato Black 61 px).
    QFont::insertSubstitutions(QStringLiteral("Arial Black"),
                               {QStringLiteral("Inter Black"), QStringLiteral("Lato Black"),
                                QStringLiteral("Inter"), QStringLiteral("Lato")});
    // "MS Sans Serif" is a plain grotesque of Arial's kind (its outline
    // successor, drawn to its metrics, looks much like Arial), so Liberation
    // Sans stands in for it too; at 11 px it is well hinted and no wider than
    // the original. DejaVu Sans is some 6 % wider and comes last.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QString installedFace(const QString &family)
{
    // Which faces are installed does not change while the program runs; the
    // answer is kept for the family with its substitutes as they are now.
    static QHash<QStringList, QString> faces;
    QStringList candidates = QFont::substitutes(family);
    candidates.prepend(family);
    const auto known = faces.constFind(candidates);
    if (known != faces.cend())
        return *known;
    // By name, as Qt matches a font's family (QFontDatabase::hasFamily would
    // have fontconfig rewrite each name first), and spelt as installed: Qt
    // keeps substitutes in lower case. A family from more than one foundry is
    // listed once for each, as "Family [Foundry]".
    const QStringList installed = QFontDatabase::families();
    QString face = family;
    for (const QString &candidate : std::as_const(candidates)) {
        const QString withFoundry = candidate + QLatin1String(" [");
        const auto entry =
            std::find_if(installed.cbegin(), installed.cend(), [&](const QString &name) {
                return name.compare(candidate, Qt::CaseInsensitive) == 0 ||
                       name.startsWith(withFoundry, Qt::CaseInsensitive);
            });
        if (entry != installed.cend()) {
            face = entry->left(candidate.size());
            break;
        }
    }
    return *faces.insert(candidates, face);
}

namespace {
// The fonts name the face that stands in for the declared family, not the
// family itself: Qt draws the same face either way, but for a family that is
// not installed it first has fontconfig sort every installed face into a
// fallback list for it, and then again for the substitute it lands on, some
// milliseconds at start for the three families. A font of one installed
// family asks for its fallbacks only when a character is missing from it.
QFont pixelFont(const char *family, int pixels, QFont::Weight weight)
{
    QFont font(installedFace(QString::fromLatin1(family)));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}
} // namespace

QFont windowFont()
{
    return pixelFont("MS Sans Serif", 11, QFont::Normal);
}

QFont pageTextFont()
{
    return pixelFont("Arial", 13, QFont::Bold);
}

QFont chooserFont()
{
    return pixelFont("Arial Black", 13, QFont::Normal);
}

QFont buttonFont()
{
    return pixelFont("Arial Black", 11, QFont::Normal);
}

namespace {
// A page text box takes Enter itself: being read-only, nothing happens.
class SwallowEnter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};
} // namespace

void applyPageTextBox(QTextEdit *box, TextBoxOptions options)
{
    box->installEventFilter(new SwallowEnter(box));
    box->setFocusPolicy(Qt::StrongFocus);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAcceptRichText(false);
    box->setUndoRedoEnabled(false);
    box->setTabChangesFocus(true);
    box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    box->setFont(pageTextFont());
    box->setLineWrapMode(options.wordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar *bar : {box->verticalScrollBar(), box->horizontalScrollBar()}) {
        bar->setEnabled(false);
        QObject::connect(bar, &QScrollBar::rangeChanged, bar,
                         [bar](int min, int max) { bar->setEnabled(max > min); });
    }

    QPalette pal = box->palette();
    const QColor back = systemColour(SystemColour::GrayText);
    const QColor ink = readableOn(back, Qt::black, pal.color(QPalette::Active, QPalette::Text));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, back);
        pal.setColor(group, QPalette::Text, ink);
    }
    if (!options.selectionAlwaysVisible) {
        // A box without the focus paints its selection with the inactive
        // colours; making them the box's own hides it.
        pal.setColor(QPalette::Inactive, QPalette::Highlight, back);
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, ink);
    }
    box->setPalette(pal);
}

void setPageText(QTextEdit *box, const QString &text)
{
    QString body = text;
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    // Laid out when the box is first shown, at its own width: a box not yet
    // shown has a viewport of a default size, and laying the text out for it
    // would only be done again.
    box->document()->setPageSize(QSizeF(0, 0));
    box->setPlainText(body);
    // A box that is not laid out yet has a viewport only a few pixels high,
    // and keeping the cursor in view scrolls it down a line's worth; every box
    // shows its first line at start.
    box->verticalScrollBar()->setValue(0);
    box->horizontalScrollBar()->setValue(0);
}

void applyScreenshotChooser(QComboBox *box, const QString &prompt, const QStringList &items)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setDuplicatesEnabled(true);
    box->setMaxVisibleItems(8);
    box->setFont(chooserFont());
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(prompt);
    QPalette pal = box->palette();
    const QColor back = systemColour(SystemColour::InactiveCaptionText);
    const QColor ink = readableOn(back, Qt::black, pal.color(QPalette::Active, QPalette::Text));
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, back);
        pal.setColor(group, QPalette::Text, ink);
    }
    box->setPalette(pal);
    box->lineEdit()->setPalette(pal);
}

void applyPageButton(QPushButton *button, bool windowTextCaption)
{
    button->setFont(buttonFont());
    button->setAutoDefault(false);
    button->setDefault(true);
    QPalette pal = button->palette();
    // Black (or the window-text colour) as declared, unless the theme's
    // button face is too dark for it.
    const QColor caption =
        readableOn(pal.color(QPalette::Active, QPalette::Button),
                   windowTextCaption ? systemColour(SystemColour::WindowText) : QColor(Qt::black),
                   pal.color(QPalette::Active, QPalette::ButtonText));
    for (auto group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::ButtonText, caption);
    button->setPalette(pal);
}

} // namespace style
