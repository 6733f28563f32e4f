/*
 * Measures where controls lie, starts the tutorial as a separate process and drives it through
 * xdotool and the X server. The measuring builds the windows inside this process and destroys them
 * again, so only plain points leave it. Each call on a running tutorial looks its window up afresh
 * by process id and title, then sends input or reads pixels; no window id is kept between calls.
 */
#include "support/installed.h"

#include "app/windows.h"
#include "core/application.h"
#include "support/x11.h"
#include "ui/main/Unit3.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>

#include <cstdlib>
#include <memory>

namespace installed {

namespace {

// Starts at the parent, so a tab widget is not its own answer. It has to climb, because a page's
// direct parent is the tab widget's internal stack.
QTabWidget *tabsOf(QWidget *sheet)
{
    for (QWidget *w = sheet->parentWidget(); w; w = w->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            return tabs;
    }
    return nullptr;
}
} // namespace

QHash<QString, QPoint> placesOf(const QStringList &names)
{
    QHash<QString, QPoint> places;
    TApplication application;
    createWindows();
    for (const QString &name : names) {
        QWidget *control = Form3->findChild<QWidget *>(name);
        // An unknown name is left out of the result, so the caller sees a missing key.
        if (!control)
            continue;
        // indexOf() tells a page from a control lying on one: only for a page is the tab itself
        // the place to click.
        if (QTabWidget *tabs = tabsOf(control); tabs && tabs->indexOf(control) >= 0) {
            Form3->selectpage(control);
            const QTabBar *bar = tabs->tabBar();
            places.insert(name, bar->mapTo(Form3, bar->tabRect(tabs->indexOf(control)).center()));
            continue;
        }
        // A control shows on its sheet: that sheet is brought into view.
        for (QWidget *w = control->parentWidget(); w && w != Form3; w = w->parentWidget()) {
            if (QTabWidget *tabs = tabsOf(w); tabs && tabs->indexOf(w) >= 0) {
                Form3->selectpage(w);
                break;
            }
        }
        places.insert(name, control->mapTo(Form3, control->rect().center()));
    }
    destroyWindows();
    return places;
}

int run(const QString &program, const QStringList &arguments, QString *output,
        const QString &folder, int deadline)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // False covers a failed start as well as a passed deadline; what was printed until then is
    // still handed over.
    if (!process.waitForFinished(deadline)) {
        process.kill();
        process.waitForFinished();
        if (output)
            *output = QString::fromLocal8Bit(process.readAll());
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    // After a crash exitCode() means nothing, so it becomes -1 as a timeout does.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

Tutorial::Tutorial(const QString &program, const QString &folder,
                   const QHash<QString, QString> &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inserted over the inherited environment, so an extra variable replaces one of the same name.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        environment.insert(it.key(), it.value());
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(folder);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(program, {});
    // Without this wait pid() could still be 0 when the caller asks for a window.
    m_process.waitForStarted();
}

Tutorial::~Tutorial()
{
    // Asks first and kills after ten seconds; the last wait keeps the process from outliving this
    // object.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString Tutorial::windowId(const QString &title) const
{
    if (m_process.state() != QProcess::Running)
        return {};
    QString found;
    // With --all both the pid and the name must match. The title is escaped and anchored, so "Help
    // (1)" finds neither "Help 1" nor "Help (1) more".
    run(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--pid"), QString::number(pid()), QStringLiteral("--name"),
         QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')},
        &found);
    return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
}

bool Tutorial::shows(const QString &title) const
{
    return !windowId(title).isEmpty();
}

bool Tutorial::click(const QString &title, QPoint at) const
{
    const QString window = windowId(title);
    // --sync holds the click back until the pointer has moved.
    return !window.isEmpty() &&
           run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                window, QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                QStringLiteral("1")}) == 0;
}

bool Tutorial::key(const QString &title, const QString &keys) const
{
    const QString window = windowId(title);
    // The title only checks that the window is there; the keys go to whatever has the focus.
    return !window.isEmpty() && run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

QImage Tutorial::grab(const QString &title) const
{
    bool found = false;
    // An empty id fails to parse, which leaves the size empty and returns a null image.
    const xcb_window_t window = windowId(title).toUInt(&found);
    const QSize size = found ? x11::clientRect(window).size() : QSize();
    if (size.isEmpty())
        return {};
    xcb_connection_t *c = x11::connection();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          quint16(size.width()), quint16(size.height()), ~0U),
                            nullptr),
        &std::free);
    // The X server of the tests keeps 24-bit colour in 32 bits a pixel.
    if (!image || image->depth != 24 ||
        xcb_get_image_data_length(image.get()) != size.width() * size.height() * 4)
        return {};
    // The QImage only borrows the reply's memory, so it is copied before the reply is freed.
    return QImage(xcb_get_image_data(image.get()), size.width(), size.height(),
                  QImage::Format_RGB32)
        .copy();
}

bool Tutorial::showsPicture(const QString &title, QRect area, const QString &file) const
{
    const QImage shown = grab(title);
    const QImage picture =
        QImage(file).scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (shown.isNull() || picture.isNull() || !shown.rect().contains(area))
        return false;
    // Decoders and scalers differ a little; a part left undecoded, a whole
    // other picture or none differ in most of their pixels.
    qint64 far = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb a = shown.pixel(area.x() + x, area.y() + y), b = picture.pixel(x, y);
            if (qMax(qAbs(qRed(a) - qRed(b)),
                     qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)))) > 48)
                ++far;
        }
    // Fewer than 2 percent may differ: of 200 x 100 pixels, 399 pass and 400 do not.
    return far * 50 < qint64(area.width()) * area.height();
}

QString Tutorial::workingFolder() const
{
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid())).canonicalFilePath();
}

} // namespace installed
