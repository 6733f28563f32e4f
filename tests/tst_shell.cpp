// The application shell: the window set, closing and ending, and failures
// that leave a handler.
#include "app/windows.h"
#include "core/application.h"
#include "core/failure.h"
#include "picture/picture.h"
#include "platform/startrequest.h"
#include "support/controls.h"
#include "support/errorboxwatcher.h"
#include "ui/about/Unit2.h"
#include "ui/controls/image.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <new>

using fixture::control;

namespace {
// A widget whose paint fails, like a picture that cannot be decoded.
class FailingPaint : public QWidget {
public:
    // Counts every paint event, since showing a widget may paint it more than once;
    // failureInPaintShownOnceAfterIt expects as many error boxes as this number.
    int paints = 0;
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        // The exception is thrown and caught inside the paint event, because Qt does not support
        // exceptions passing through its event delivery.
        try {
            throw Failure(QStringLiteral("JPEG error #42"));
        } catch (...) {
            // std::current_exception() keeps the failure alive after the catch block ends, so that
            // it can still be shown once painting is over.
            handleFailureLater(std::current_exception());
        }
    }
};
} // namespace

// The windows are reached through the globals Form2, Form3 and About, so each test that calls
// createWindows also calls destroyWindows before it ends, and the next one starts with a new set.
class tst_shell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windowSet();
    void closingOthersOnlyHides();
    void startRequest_data();
    void startRequest();
    void failureInHandler_data();
    void failureInHandler();
    void handlerStopsAtFailure();
    void failureInPaintShownOnceAfterIt();
    void focusComesBackAfterErrorBox();
    void endingTheProgram_data();
    void endingTheProgram();

private:
    // Held from initTestCase on, except while endingTheProgram lets runProgram make its own.
    std::unique_ptr<TApplication> m_app;
};

void tst_shell::initTestCase()
{
    // Tests close and destroy windows again and again; with Qt's default, closing the last visible
    // one would ask the application to quit in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    QVERIFY(!m_app->Icon().isNull());
    // value(0) gives an invalid size when the icon has no sizes, so the comparison fails instead
    // of reading past the list.
    QCOMPARE(m_app->Icon().availableSizes().value(0), QSize(32, 32));
}

void tst_shell::windowSet()
{
    createWindows();
    QVERIFY(Form2 && Form3 && About);
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form3->isVisible());
    QVERIFY(!About->isVisible());
    QCOMPARE(Form2->windowTitle(), "Tutorial - Internal Viewer");
    QCOMPARE(Form3->windowTitle(), "Voxtra 3D Engine Tutorial");
    QCOMPARE(About->windowTitle(), "About");
    // No window sets an icon of its own: each shows the application's.
    for (QWidget *w : {static_cast<QWidget *>(Form2), static_cast<QWidget *>(Form3),
                       static_cast<QWidget *>(About)}) {
        QVERIFY(!w->testAttribute(Qt::WA_SetWindowIcon));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes are what make a window's size fixed.
        QCOMPARE(w->minimumSize(), w->maximumSize());
    }
    QVERIFY(Form3->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(Form2->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(About->windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(Form2->size(), QSize(719, 514));
    QCOMPARE(About->size(), QSize(387, 268));
    QCOMPARE(Form3->centralWidget()->size(), QSize(642, 490));
    destroyWindows();
}

void tst_shell::closingOthersOnlyHides()
{
    createWindows();
    TApplication::ShowWindow(Form2);
    TApplication::ShowWindow(About);
    QVERIFY(Form2->isVisible() && About->isVisible());
    // A QPointer turns null when its object is deleted, so after close() these two tell a hidden
    // window from a destroyed one.
    QPointer<TForm2> viewer = Form2;
    QPointer<TAbout> about = About;
    QVERIFY(Form2->close());
    QVERIFY(About->close());
    QVERIFY(viewer && about);
    QVERIFY(!viewer->isVisible() && !about->isVisible());
    QVERIFY(Form3->isVisible());
    QVERIFY(!m_app->Terminated());
    destroyWindows();
}

void tst_shell::startRequest_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("state");
    QTest::newRow("normal") << int(platform::StartRequest::Normal) << int(Qt::WindowNoState);
    // The fixed-size window is already as large as it gets.
    QTest::newRow("maximised") << int(platform::StartRequest::Maximized) << int(Qt::WindowNoState);
    QTest::newRow("minimised") << int(platform::StartRequest::MinimizedNoActivate)
                               << int(Qt::WindowMinimized);
}

void tst_shell::startRequest()
{
    QFETCH(int, request);
    QFETCH(int, state);
    // The request has to be in place before createWindows, which shows Form3. It is put back to
    // Normal before the comparison, because a failing QCOMPARE returns at once and would leave it
    // set for later tests.
    platform::setStartRequest(platform::StartRequest(request));
    createWindows();
    platform::setStartRequest(platform::StartRequest::Normal);
    QCOMPARE(int(Form3->windowState()), state);
    destroyWindows();
}

void tst_shell::failureInHandler_data()
{
    // The kind selects the exception thrown in failureInHandler: 0 to 2 are its cases, and 3 falls
    // to the default, a Failure without text.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("open failure gains a full stop") << 0 << "Cannot open file bmps\\mirror_2.jpg.";
    QTest::newRow("out of memory") << 1 << "Out of memory.";
    // A full stop is added to kind 0, which ends in a letter, but not here after ")", nor to the
    // empty text below.
    QTest::newRow("text ending in a parenthesis") << 2 << "Unknown picture file extension (.png)";
    QTest::newRow("empty text") << 3 << "";
}

void tst_shell::failureInHandler()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    ErrorBoxWatcher watcher;
    guarded([kind] {
        switch (kind) {
        case 0:
            throw Failure(QStringLiteral("Cannot open file bmps\\mirror_2.jpg"));
        case 1:
            throw std::bad_alloc();
        case 2:
            throw Failure(QStringLiteral("Unknown picture file extension (.png)"));
        default:
            throw Failure(QString());
        }
    });
    // Checked without waiting: the box has been shown by the time guarded returns.
    QCOMPARE(watcher.boxes().size(), 1);
    const ShownBox box = watcher.boxes().first();
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, m_app->Title());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The loop carries on: later events are handled as usual.
    bool later = false;
    // A zero timer fires only when the event loop runs, so the flag stays false until QTRY_VERIFY
    // processes events.
    QTimer::singleShot(0, this, [&] { later = true; });
    QTRY_VERIFY(later);
}

// A failure leaves the handler at once: "See Image" on a screenshot that
// cannot be opened shows the error box, and the viewer, which the handler
// shows only after loading the file, stays hidden with its picture as it was.
void tst_shell::handlerStopsAtFailure()
{
    QTemporaryDir sdk; // no bmps folder in it
    QVERIFY(sdk.isValid());
    const QString startDir = QDir::currentPath();
    // The screenshot is named relative to the working directory, so an empty folder is enough to
    // make opening it fail.
    QVERIFY(QDir::setCurrent(sdk.path()));
    picture::registerStartupKinds();
    createWindows();
    ErrorBoxWatcher watcher;
    const auto before = Form2->Image1->picture();
    // Index 0 selects the first screenshot, hence quake3_1.jpg in the expected message.
    control<QComboBox>(Form3, "ComboBox1")->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>(Form3, "Button1"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{"Cannot open file bmps\\quake3_1.jpg."});
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Form2->Image1->picture(), before);
    QCOMPARE(control<QComboBox>(Form3, "ComboBox1")->currentIndex(), 0);
    QVERIFY(Form3->isVisible());
    destroyWindows();
    // The temporary folder is removed when the function returns, so the process must have left it
    // by then.
    QVERIFY(QDir::setCurrent(startDir));
}

void tst_shell::failureInPaintShownOnceAfterIt()
{
    ErrorBoxWatcher watcher;
    FailingPaint widget;
    widget.resize(50, 50);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Both sides are read again on each try, so a late repaint raises the expected count too: two
    // paints need two boxes.
    QTRY_COMPARE(watcher.boxes().size(), widget.paints);
    // The comparison above would also hold for 0 and 0; this makes sure a paint did fail, and that
    // first() below has an entry.
    QVERIFY(widget.paints >= 1);
    QCOMPARE(watcher.texts().first(), "JPEG error #42.");
}

void tst_shell::focusComesBackAfterErrorBox()
{
    createWindows();
    // focusWidget() reports a widget only in the active window, so the test waits for activation
    // before it sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    QWidget *button = control<QPushButton>(Form3, "Button1");
    button->setFocus();
    ErrorBoxWatcher watcher;
    guarded([] { throw Failure(QStringLiteral("x")); });
    QCOMPARE(watcher.boxes().size(), 1);
    // Activation comes back from the window system with a delay, so this is retried, and the focus
    // is compared only afterwards.
    QTRY_COMPARE(QApplication::activeWindow(), Form3);
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(Form3->isEnabled());
    destroyWindows();
}

void tst_shell::endingTheProgram_data()
{
    QTest::addColumn<bool>("byExit");
    QTest::newRow("closing the tutorial window") << false;
    QTest::newRow("choosing Exit") << true;
}

// With the viewer and the About dialog open, ending the program ends the
// loop, destroys every window and gives exit status 0.
void tst_shell::endingTheProgram()
{
    QFETCH(bool, byExit);
    m_app.reset(); // runProgram makes the program's own application object
    bool closedAll = false;
    // Queued before runProgram is called, this runs once the program's loop is turning, when the
    // windows exist.
    QTimer::singleShot(0, this, [&] {
        TApplication::ShowWindow(Form2);
        TApplication::ShowWindow(About);
        if (byExit)
            control<QAction>(Form3, "Exit1")->trigger();
        else
            Form3->close();
        // Read inside the loop, because the program's application object may be gone once
        // runProgram returns; the null check comes first for the same reason.
        closedAll = Application && Application->Terminated();
    });
    QCOMPARE(runProgram(), 0);
    QVERIFY(closedAll);
    QVERIFY(!Form2 && !Form3 && !About);
    // Puts back the application object that initTestCase set up for the tests.
    m_app = std::make_unique<TApplication>();
}

QTEST_MAIN(tst_shell)
#include "tst_shell.moc"
