// Under a real window manager: each window's outer frame is centred on the
// screen from the first moment it is seen, and the main window never moves.
#include "app/windows.h"
#include "core/application.h"
#include "ui/about/Unit2.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include "support/windowset.h"
#include "support/x11.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <optional>

using namespace x11;

namespace {
// Records where the X server has a window's client area whenever it is
// exposed or moved while it is on view.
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
        if (exposed && (e->type() == QEvent::Expose || e->type() == QEvent::Move)) {
            if (const std::optional<QPoint> place = clientOriginOnView(m_widget))
                places << *place;
        }
        return false;
    }

private:
    QWidget *m_widget;
};

// Shown, framed, and every request and event up to now handled by the window
// manager and by Qt: a move still to come would have shown by then.
void waitUntilSettled(QWidget *w)
{
    QVERIFY(QTest::qWaitForWindowExposed(w, Deadline));
    QTRY_VERIFY_WITH_TIMEOUT(!frameExtents(w).isNull(), Deadline);
    QVERIFY(syncWithWindowManager());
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
    std::optional<fixture::WindowSet> m_windows, m_about;
    std::unique_ptr<TApplication> m_app;
    std::unique_ptr<PlaceLog> m_mainLog;
};

void tst_centring::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "xcb");
    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    // Watch the main window from its creation on.
    m_windows.emplace(fixture::WindowSet::Viewer | fixture::WindowSet::Tutorial);
    Form3->winId();
    m_mainLog = std::make_unique<PlaceLog>(Form3);
    Form3->show();
    m_about.emplace(fixture::WindowSet::AboutDialog);
    waitUntilSettled(Form3);
}

void tst_centring::cleanupTestCase()
{
    m_mainLog.reset();
    m_about.reset();
    m_windows.reset();
}

void tst_centring::mainWindowCentredFromFirstFrame()
{
    const QMargins frame = frameExtents(Form3);
    QVERIFY2(frame.top() > frame.bottom(), "a title bar is present");
    QCOMPARE(frameOrigin(Form3), centredFrameInDevicePixels(Form3));
    QVERIFY(!m_mainLog->places.isEmpty());
    const QPoint client = clientOrigin(Form3);
    // Qt's logical place follows the server's.
    QTRY_COMPARE_WITH_TIMEOUT(Form3->geometry().topLeft(),
                              (QPointF(client) / Form3->devicePixelRatioF()).toPoint(), Deadline);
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
    waitUntilSettled(w);
    QCOMPARE(frameOrigin(w), centredFrameInDevicePixels(w));
    const QPoint client = clientOrigin(w);
    for (const QPoint &p : std::as_const(log.places))
        QCOMPARE(p, client);

    // Moved by the user, shown again while visible: it stays; hidden and
    // shown again: centred again.
    const QPoint moved = centredFrameInDevicePixels(w) + QPoint(40, 30);
    moveFrame(w, moved);
    QTRY_COMPARE_WITH_TIMEOUT(frameOrigin(w), moved, Deadline);
    TApplication::ShowWindow(w);
    QVERIFY(syncWithWindowManager());
    QCOMPARE(frameOrigin(w), moved);
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(!isViewable(w), Deadline);
    TApplication::ShowWindow(w);
    waitUntilSettled(w);
    QCOMPARE(frameOrigin(w), centredFrameInDevicePixels(w));
    w->hide();
}

QTEST_MAIN(tst_centring)
#include "tst_centring.moc"
