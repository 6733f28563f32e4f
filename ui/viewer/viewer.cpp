/*
 * Shows one picture at a time in a fixed window that is filled and shown in separate steps:
 * loadimage changes the picture, and showing the window centres it through FormShow.
 */
#include "ui/viewer/viewer.h"

#include "a11y/accessible.h"
#include "core/application.h"
#include "core/frames.h"
#include "ui/controls/build.h"
#include "ui/controls/image.h"
#include "ui/controls/style.h"

#include <QShowEvent>

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
{
    a11y::setRole(this, QAccessible::Window); // a frame of its own, not a part of another
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Tutorial - Internal Viewer"));
    setSingleFixedFrame(this, QSize(719, 514), TaskBarEntry::None);
    move(30, 15); // the declared place; FormShow centres the window before it is seen
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::systemColour(style::SystemColour::InfoText));
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = qobject_cast<TImage *>(
        build::controls(this, layout::viewer()).byName.value(QStringLiteral("Image1")));
}

void TForm2::loadimage(const QString &path)
{
    // loadPicture runs first, so when it throws, setPicture is not reached.
    Image1->setPicture(picture::loadPicture(path));
}

void TForm2::FormShow(QObject *)
{
    centreWindow(this);
}

void TForm2::showEvent(QShowEvent *event)
{
    // Restoring a minimised window sends a spontaneous event, which does not centre it again.
    if (!event->spontaneous())
        guarded([this] { FormShow(this); });
    QWidget::showEvent(event);
}
