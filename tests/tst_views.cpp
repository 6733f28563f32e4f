// Every view of the program as the user sees it, against its picture in
// tests/views/: the tutorial window with each of its pages and sub-pages in
// view, and the About dialog, drawn offscreen in the faces the suite
// installs. This is where every place, size, style and caption of the
// windows is held; a control moved by one pixel or one letter changed in a
// caption or a page text fails here.
//
// When a change to a view is meant: run this test, look at what it wrote
// into the build folder's views/ (the view as it is now, and its difference
// to the picture), then renew the pictures with scripts/renew-views.
#include "a11y/accessible.h"
#include "content/layout.h"
#include "support/needs.h"
#include "support/windowset.h"
#include "ui/about/Unit2.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

#include <optional>

namespace {

// Where the pictures are kept, and whether this run renews them.
QDir pictures()
{
    return QDir(QStringLiteral(VOXTRA_VIEWS_DIR));
}
bool renewing()
{
    return qEnvironmentVariableIntValue("VOXTRA_RENEW_VIEWS") == 1;
}

// The faces the windows are drawn in, as this machine resolves them: the
// pictures hold only on a machine that draws in the same faces.
QString faces()
{
    const QList<std::pair<const char *, QFont>> fonts = {
        {"menu bar", QApplication::font("QMenuBar")},
        {"status bar", QApplication::font("QStatusBar")},
        {"window", style::windowFont()},
        {"page text", style::pageTextFont()},
        {"chooser", style::chooserFont()},
        {"button", style::buttonFont()},
    };
    QString text;
    for (const auto &[role, font] : fonts) {
        const QFontInfo face(font);
        text += QStringLiteral("%1: %2 %3 %4 px\n")
                    .arg(QLatin1String(role), face.family(), face.styleName())
                    .arg(face.pixelSize());
    }
    return text;
}

// A view as its picture keeps it: in grey, 16 levels, which holds every
// place and letter at a quarter of the size of the colours. (The colours
// are held by the layout and contrast tests.)
QImage kept(const QImage &view)
{
    const QImage colours = view.convertToFormat(QImage::Format_RGB32);
    QImage grey(colours.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(colours.constScanLine(y));
        uchar *out = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            out[x] = uchar((qGray(in[x]) >> 4) * 17);
    }
    return grey;
}

// Pixels differ when their greys are more than one level apart; the view
// matches its picture when no more than a few pixels differ. One letter of
// the smallest text changes some 20 pixels by far more, a control moved by a
// pixel a line of them along each of its edges.
constexpr int GreyTolerance = 24;
constexpr int PixelTolerance = 3;

struct Difference {
    int pixels = 0;
    QRect where;
    QImage picture; // the view, pale, with the differing pixels in red
};

Difference difference(const QImage &view, const QImage &expected)
{
    Difference d;
    d.picture = view.convertToFormat(QImage::Format_RGB32);
    QPainter pale(&d.picture);
    pale.fillRect(d.picture.rect(), QColor(255, 255, 255, 180));
    pale.end();
    const QImage now = kept(view);
    for (int y = 0; y < now.height(); ++y) {
        const uchar *a = now.constScanLine(y), *b = expected.constScanLine(y);
        for (int x = 0; x < now.width(); ++x)
            if (qAbs(a[x] - b[x]) > GreyTolerance) {
                ++d.pixels;
                d.where |= QRect(x, y, 1, 1);
                d.picture.setPixel(x, y, qRgb(255, 0, 0));
            }
    }
    return d;
}

// The pages that are views of their own: every page without a notebook of
// pages on it, in tree order.
QStringList viewPages()
{
    QStringList pages, notebookPages;
    for (const layout::Row &row : layout::mainWindow()) {
        if (row.kind == layout::Kind::TabSheet)
            pages << QLatin1String(row.name);
        if (row.kind == layout::Kind::PageControl && *row.page)
            notebookPages << QLatin1String(row.page);
    }
    for (const QString &page : std::as_const(notebookPages))
        pages.removeOne(page);
    return pages;
}

} // namespace

class tst_views : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void views_data();
    void views();
    void everyPictureIsAView();

private:
    QImage grab(const QString &view);
    void compare(const QString &view, const QImage &image);
    QString m_out; // where a view that does not match is written
};

void tst_views::initTestCase()
{
    style::installFontSubstitutions();
    a11y::install();
    m_out =
        qEnvironmentVariable("VOXTRA_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/views");
    QVERIFY(QDir().mkpath(m_out));
    QFile recorded(pictures().filePath(QStringLiteral("faces.txt")));
    if (renewing()) {
        QVERIFY(recorded.open(QIODevice::WriteOnly | QIODevice::Truncate));
        recorded.write(faces().toUtf8());
        return;
    }
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(recorded.readAll());
    if (expected != faces()) {
        const QString why = QStringLiteral("this machine draws the views in\n") + faces() +
                            QStringLiteral("but their pictures were drawn in\n") + expected;
        if (!needs::lacks(QStringLiteral("the faces the views' pictures were drawn in")))
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
}

void tst_views::views_data()
{
    QTest::addColumn<QString>("view");
    for (const QString &page : viewPages())
        QTest::newRow(qPrintable(page)) << page;
    QTest::newRow("About") << "About";
}

// A fresh window for each view, shown and active, the view brought in as the
// page tree's own command does, so that no view depends on another.
QImage tst_views::grab(const QString &view)
{
    fixture::WindowSet windows(fixture::WindowSet::All);
    QWidget *window = Form3;
    if (view == QLatin1String("About")) {
        window = About;
    } else {
        Form3->showPage(Form3->findChild<QWidget *>(view));
    }
    window->show();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("%s not active", qPrintable(window->objectName()));
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void tst_views::views()
{
    QFETCH(QString, view);
    const QImage image = grab(view);
    const QString file = pictures().filePath(view + QStringLiteral(".png"));
    if (renewing()) {
        QVERIFY(kept(image).save(file, "PNG", 0));
        return;
    }
    const QImage expected = QImage(file).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY2(!expected.isNull(), qPrintable(file + QStringLiteral(" is missing: a new view? "
                                                                  "See scripts/renew-views")));
    const QString now = QStringLiteral("%1/%2.png").arg(m_out, view);
    QFile::remove(now);
    QFile::remove(QStringLiteral("%1/%2-difference.png").arg(m_out, view));
    if (image.size() != expected.size()) {
        image.save(now);
        QFAIL(qPrintable(QStringLiteral("%1 x %2 instead of %3 x %4; now in %5")
                             .arg(image.width())
                             .arg(image.height())
                             .arg(expected.width())
                             .arg(expected.height())
                             .arg(now)));
    }
    const Difference d = difference(image, expected);
    if (d.pixels > PixelTolerance) {
        image.save(now);
        d.picture.save(QStringLiteral("%1/%2-difference.png").arg(m_out, view));
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ, within %2, %3 %4 x %5; the view as "
                                        "it is now, and its difference, in %6")
                             .arg(d.pixels)
                             .arg(d.where.x())
                             .arg(d.where.y())
                             .arg(d.where.width())
                             .arg(d.where.height())
                             .arg(m_out)));
    }
}

// A picture whose view is gone would hold nothing; renewing removes it.
void tst_views::everyPictureIsAView()
{
    QStringList views = viewPages();
    views << QStringLiteral("About");
    for (const QString &file : pictures().entryList({QStringLiteral("*.png")})) {
        const QString view = file.chopped(4);
        if (views.contains(view))
            continue;
        if (renewing())
            QVERIFY(pictures().remove(file));
        else
            QFAIL(qPrintable(file + QStringLiteral(" is the picture of no view")));
    }
}

VOXTRA_TEST_MAIN(tst_views)
#include "tst_views.moc"
