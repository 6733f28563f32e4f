// The About dialog under a real window manager: a fixed frame of its own,
// not kept above the main window, left where the user moved it, and hidden
// (not destroyed) by the window manager's close.
#include "core/application.h"
#include "support/windowset.h"
#include "support/x11.h"
#include "ui/about/Unit2.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>

#include <optional>

using namespace x11;

namespace {

void showFromMenu()
{
    Form3->findChild<QAction *>(QStringLiteral("About1"))->trigger();
}

} // namespace

class tst_about_x11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fixedFrameOfItsOwn();
    void mainWindowComesInFront();
    void staysWhereTheUserMovedIt();
    void closeFromTheWindowManagerHides();

private:
    std::optional<fixture::WindowSet> m_main, m_about;
    void showAndWait();
    std::unique_ptr<TApplication> m_app;
};

void tst_about_x11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "xcb");
    QApplication::setQuitOnLastWindowClosed(false);
    style::installFontSubstitutions();
    m_app = std::make_unique<TApplication>();
    m_main.emplace(fixture::WindowSet::Tutorial);
    Form3->show();
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form3), Deadline);
    m_about.emplace(fixture::WindowSet::AboutDialog);
}

void tst_about_x11::cleanupTestCase()
{
    m_about.reset();
    m_main.reset();
}

void tst_about_x11::init()
{
    Form3->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form3), Deadline);
}

void tst_about_x11::cleanup()
{
    About->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!isViewable(About), Deadline);
}

// Shown from hidden: active, framed, and its frame centred on the screen.
void tst_about_x11::showAndWait()
{
    showFromMenu();
    QTRY_VERIFY_WITH_TIMEOUT(isActive(About), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(!frameExtents(About).isNull(), Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(frameOrigin(About), centredFrame(About), Deadline);
}

void tst_about_x11::fixedFrameOfItsOwn()
{
    showAndWait();
    // Owned by no window: no transient mark, neither for the main window nor
    // for the program as a whole.
    QVERIFY(listProperty(id(About), "WM_TRANSIENT_FOR").isEmpty());
    QList<quint32> allowed;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(allowed = listProperty(id(About), "_NET_WM_ALLOWED_ACTIONS")).isEmpty(), Deadline);
    QVERIFY(allowed.contains(atom("_NET_WM_ACTION_CLOSE")));
    QVERIFY(allowed.contains(atom("_NET_WM_ACTION_MOVE")));
    QVERIFY(!allowed.contains(atom("_NET_WM_ACTION_RESIZE")));
    QVERIFY(!allowed.contains(atom("_NET_WM_ACTION_MAXIMIZE_HORZ")));
    QVERIFY(!allowed.contains(atom("_NET_WM_ACTION_MAXIMIZE_VERT")));
    QCOMPARE(About->size(), QSize(387, 268));
}

// Activating the main window (a click on it, or its task-bar entry) brings
// it in front of the dialog; the About command brings the dialog back.
void tst_about_x11::mainWindowComesInFront()
{
    showAndWait();
    QTRY_VERIFY_WITH_TIMEOUT(above(About, Form3), Deadline);
    askWindowManager(id(Form3), "_NET_ACTIVE_WINDOW", {FromUser, XCB_CURRENT_TIME, 0});
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form3), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(above(Form3, About), Deadline);
    QVERIFY(isViewable(About));
    showFromMenu();
    QTRY_VERIFY_WITH_TIMEOUT(isActive(About), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(above(About, Form3), Deadline);
}

void tst_about_x11::staysWhereTheUserMovedIt()
{
    showAndWait();
    const QPoint centre = centredFrame(About);
    QCOMPARE(frameOrigin(About), centre);
    // The window manager moves the frame, as a drag on the title bar would.
    const QPoint target = centre + QPoint(-150, 90);
    moveFrame(About, target);
    QTRY_COMPARE_WITH_TIMEOUT(frameOrigin(About), target, Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(About->frameGeometry().topLeft(), target, Deadline);

    Form3->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form3), Deadline);
    showFromMenu();
    QTRY_VERIFY_WITH_TIMEOUT(isActive(About), Deadline);
    // Whatever the show asked of the window manager has been done by now.
    QVERIFY(syncWithWindowManager());
    QCOMPARE(frameOrigin(About), target);
}

// The title bar's close button reaches the program as the window manager's
// close request: the dialog is hidden, and shown again it is centred.
void tst_about_x11::closeFromTheWindowManagerHides()
{
    showAndWait();
    const QPoint centre = centredFrame(About);
    moveFrame(About, centre + QPoint(60, 40));
    QTRY_COMPARE_WITH_TIMEOUT(frameOrigin(About), centre + QPoint(60, 40), Deadline);
    QPointer<TAbout> dialog = About;
    askWindowManager(id(About), "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, FromUser});
    QTRY_VERIFY_WITH_TIMEOUT(!About->isVisible(), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(!isViewable(About), Deadline);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    QVERIFY(Form3->isVisible());

    showAndWait();
    QCOMPARE(frameOrigin(About), centre);
}

QTEST_MAIN(tst_about_x11)
#include "tst_about_x11.moc"
