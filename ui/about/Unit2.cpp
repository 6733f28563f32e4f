#include "ui/about/Unit2.h"

#include "a11y/accessible.h"
#include "core/application.h"
#include "core/frames.h"
#include "ui/controls/build.h"
#include "ui/controls/style.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>

TAbout *About = nullptr;

TAbout::TAbout(QWidget *parent)
    : QWidget(parent)
{
    a11y::setRole(this, QAccessible::Dialog);
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    setDialogFixedFrame(this, QSize(387, 268));
    setFont(style::windowFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::systemColour(style::SystemColour::BtnFace));
    setPalette(pal);

    const build::Controls built = build::controls(this, layout::about());
    OKBtn = qobject_cast<QPushButton *>(built.byName.value(QStringLiteral("OKBtn")));
    RichEdit1 = qobject_cast<QTextEdit *>(built.byName.value(QStringLiteral("RichEdit1")));
    // OK would give a modal showing the dialog result OK (1); the dialog is
    // only ever shown without one, so OK only hides it.
    connect(OKBtn, &QPushButton::clicked, this, [this] { guarded([this] { OKBtnClick(OKBtn); }); });
    RichEdit1->setAccessibleName(windowTitle()); // a screen reader names the text by its window
    // A screen reader reads a dialog's description when the dialog comes to
    // the front, as it reads the labels of a dialog made of labels: the whole
    // text, line after line, before the OK button that has the focus.
    QStringList lines;
    for (const QString &line : RichEdit1->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    setAccessibleDescription(lines.join(QLatin1Char(' ')));
}

void TAbout::FormShow(QObject *)
{
    centreWindow(this);
}

void TAbout::OKBtnClick(QObject *)
{
    TApplication::HideWindow(About ? About : this);
}

void TAbout::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        guarded([this] { FormShow(this); });
        // The dialog is also declared centred on the screen: on its first
        // showing only, it is centred once more with a negative place
        // raised to 0.
        if (!m_shownBefore)
            centreWindowClamped(this);
        m_shownBefore = true;
    }
    QWidget::showEvent(event);
}
