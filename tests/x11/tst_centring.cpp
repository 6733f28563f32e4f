// Under a real window manager: each window's outer frame is centred on the
// screen from the first moment it is seen, and the main window never moves.
#include "app/windows.h"
#include "core/application.h"
#include "ui/about/Unit2.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

namespace {
// Where the X server has the window's client area, whatever Qt believes.
QPoint serverPlace(QWidget *w)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t *r = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(w->winId()), root, 0, 0), nullptr);
    const QPoint p = r ? QPoint(r->dst_x, r->dst_y) : QPoint(-10000, -10000);
    free(r);
    return p;
}

// Records where the X server has a window's client area whenever it is
// exposed or moved.
class PlaceLog : public QObject {
public:
    explicit PlaceLog(QWidget *w)
        : m_widget(w)
    {
        w->windowHandle()->installEventFilter(this);
    }
    QList<QPoint> places;
    bool exposed = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Expose && m_widget->windowHandle()->isExposed())
            exposed = true;
        if (exposed && (e->type() == QEvent::Expose || e->type() == QEvent::Move))
            places << serverPlace(m_widget);
        return false;
    }

private:
    QWidget *m_widget;
};

QPoint centredFrame(QWidget *w)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QSize outer = w->frameGeometry().size();
    return {(screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2};
}
} // namespace

class tst_centring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowCentredFromFirstFrame();
    void othersExistHidden();
    void viewerAndAboutCentredOnShow_data();
    void viewerAndAboutCentredOnShow();

private:
    std::unique_ptr<TApplication> m_app;
    std::unique_ptr<PlaceLog> m_mainLog;
};

void tst_centring::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "xcb");
    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    Form3 = nullptr;
    // Watch the main window from its creation on.
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form3->winId();
    m_mainLog = std::make_unique<PlaceLog>(Form3);
    Form3->show();
    About = new TAbout;
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    QTRY_VERIFY(!Form3->windowHandle()->frameMargins().isNull());
    QTest::qWait(300); // give a late move every chance to show
}

void tst_centring::cleanupTestCase()
{
    m_mainLog.reset();
    destroyWindows();
}

void tst_centring::mainWindowCentredFromFirstFrame()
{
    const QMargins frame = Form3->windowHandle()->frameMargins();
    QVERIFY2(frame.top() > frame.bottom(), "a title bar is present");
    QCOMPARE(Form3->frameGeometry().topLeft(), centredFrame(Form3));
    QCOMPARE(Form3->frameGeometry().size(), Form3->size().grownBy(frame));
    QVERIFY(!m_mainLog->places.isEmpty());
    const QPoint client = serverPlace(Form3);
    QCOMPARE(client, Form3->geometry().topLeft());
    for (const QPoint &p : std::as_const(m_mainLog->places))
        QCOMPARE(p, client);
}

void tst_centring::othersExistHidden()
{
    QVERIFY(Form2 && About);
    QVERIFY(!Form2->isVisible());
    QVERIFY(!About->isVisible());
}

void tst_centring::viewerAndAboutCentredOnShow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("viewer") << "Form2";
    QTest::newRow("About") << "About";
}

void tst_centring::viewerAndAboutCentredOnShow()
{
    QFETCH(QString, window);
    QWidget *w = window == "Form2" ? static_cast<QWidget *>(Form2) : static_cast<QWidget *>(About);
    w->winId();
    PlaceLog log(w);
    TApplication::ShowWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY(!w->windowHandle()->frameMargins().isNull());
    QTest::qWait(200);
    QCOMPARE(w->frameGeometry().topLeft(), centredFrame(w));
    QCOMPARE(serverPlace(w), w->geometry().topLeft());
    for (const QPoint &p : std::as_const(log.places))
        QCOMPARE(p, w->geometry().topLeft());

    // Moved by the user, shown again while visible: it stays; hidden and
    // shown again: centred again.
    w->move(w->pos() + QPoint(40, 30));
    QTRY_COMPARE(w->frameGeometry().topLeft(), centredFrame(w) + QPoint(40, 30));
    TApplication::ShowWindow(w);
    QTest::qWait(100);
    QCOMPARE(w->frameGeometry().topLeft(), centredFrame(w) + QPoint(40, 30));
    w->close();
    QTRY_VERIFY(!w->isVisible());
    TApplication::ShowWindow(w);
    QTRY_COMPARE(w->frameGeometry().topLeft(), centredFrame(w));
    w->hide();
}

QTEST_MAIN(tst_centring)
#include "tst_centring.moc"
