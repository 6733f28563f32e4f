#include "core/application.h"

#include "core/failure.h"
#include "core/rules.h"
#include "platform/frame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

TApplication *Application = nullptr;

namespace {

quint32 little(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The program's icon, decoded from its first image by Qt's built-in bitmap
// reader: an icon's image is a bitmap without its file header, twice as high
// for the transparency mask below the colours. The program's icon is opaque,
// so the mask is left out. Going through QIcon's file loading instead would
// look for icon-engine plugins and load the icon image plugin at start-up,
// for one 32 x 32 picture.
QIcon mainIcon()
{
    QFile file(QStringLiteral(":/MAINICON.ico"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ico = file.readAll();
    if (ico.size() < 6 + 16 || little(ico, 4, 2) < 1)
        return {};
    const quint32 size = little(ico, 6 + 8, 4);
    const quint32 offset = little(ico, 6 + 12, 4);
    if (offset < 22 || offset + 40 > quint32(ico.size()) || size > quint32(ico.size()) - offset)
        return {};
    QByteArray dib = ico.mid(offset, size);
    const qint32 width = qint32(little(dib, 4, 4));
    const qint32 height = qint32(little(dib, 8, 4)) / 2;
    const quint32 bits = little(dib, 14, 2);
    quint32 colours = little(dib, 32, 4);
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    if (colours > 256)
        return {};
    const quint32 headerSize = little(dib, 0, 4);
    const quint32 pixelOffset = 14 + headerSize + colours * 4;
    const quint32 colourRow = (quint32(width) * bits + 31) / 32 * 4;
    if (width <= 0 || height <= 0 || bits == 0 ||
        quint64(pixelOffset) - 14 + quint64(colourRow) * quint32(height) > quint64(size))
        return {};
    for (int i = 0; i < 4; ++i)
        dib[8 + i] = char((quint32(height) >> (8 * i)) & 0xff);

    QByteArray bmp("BM");
    const quint32 fileSize = 14 + quint32(dib.size());
    for (const quint32 field : {fileSize, 0u, pixelOffset})
        for (int i = 0; i < 4; ++i)
            bmp.append(char((field >> (8 * i)) & 0xff));
    bmp.append(dib);
    const QImage image = QImage::fromData(bmp, "BMP");
    if (image.isNull())
        return {};
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

TApplication::TApplication(QObject *parent)
    : QObject(parent)
    , m_title(applicationTitleFor(QCoreApplication::applicationFilePath()))
    , m_icon(mainIcon())
{
    QCoreApplication::setApplicationName(m_title); // the task-bar entry (WM_CLASS) shows it
    QGuiApplication::setWindowIcon(m_icon);
    if (!Application)
        Application = this;
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

void TApplication::Terminate()
{
    m_terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ShowWindow(QWidget *window)
{
    if (!window->isVisible())
        window->show();
    if (window->isMinimized())
        return;
    window->raise();
    window->activateWindow();
}

void TApplication::HideWindow(QWidget *window)
{
    window->hide();
}

void TApplication::HandleException(std::exception_ptr failure)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();

    {
        QMessageBox box(QMessageBox::Critical, m_title, errorBoxText(failureMessage(failure)),
                        QMessageBox::Ok);
        box.setObjectName(QStringLiteral("ErrorBox"));
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    // The box's window is gone before the activation is asked for, so the
    // window manager cannot hand the activation back to it.

    if (active) {
        active->activateWindow();
        if (focus && focus->window() == active)
            focus->setFocus(Qt::OtherFocusReason);
    }
}

void TApplication::HandleExceptionLater(std::exception_ptr failure)
{
    QMetaObject::invokeMethod(
        this, [this, failure] { HandleException(failure); }, Qt::QueuedConnection);
}

void handleFailure(std::exception_ptr failure)
{
    if (Application)
        Application->HandleException(failure);
    else
        qWarning("%s", qPrintable(failureMessage(failure)));
}

void handleFailureLater(std::exception_ptr failure)
{
    if (Application)
        Application->HandleExceptionLater(failure);
    else
        qWarning("%s", qPrintable(failureMessage(failure)));
}

namespace {

void placeCentred(QWidget *window, bool clampAtZero)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = platform::frameMargins(window);
    const QSize outer = window->size().grownBy(frame);
    const QSize screenSize = screen->geometry().size();
    int left = centredStart(screenSize.width(), outer.width());
    int top = centredStart(screenSize.height(), outer.height());
    if (clampAtZero) {
        left = std::max(left, 0);
        top = std::max(top, 0);
    }
    // move() adds the frame strut that Qt knows; before the first map it knows
    // none, so the client's own position is asked for.
    const QPoint knownStrut = window->geometry().topLeft() - window->frameGeometry().topLeft();
    const QPoint client =
        screen->geometry().topLeft() + QPoint(left + frame.left(), top + frame.top());
    window->move(client - knownStrut);
}

} // namespace

void centreWindow(QWidget *window)
{
    placeCentred(window, false);
}

void centreWindowClamped(QWidget *window)
{
    placeCentred(window, true);
}
