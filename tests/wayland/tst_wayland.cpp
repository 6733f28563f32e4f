// The whole program under a Wayland compositor: it starts, shows the
// tutorial window, opens and closes the viewer and About, makes its document
// and demo requests (stand-in programs record them), and ends with status 0
// when its window is closed. The compositor places the windows itself.
#include "app/windows.h"
#include "support/controls.h"
#include "support/errorboxwatcher.h"
#include "support/jpegfixture.h"
#include "ui/about/Unit2.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using fixture::control;

namespace {

constexpr int Deadline = 30000;

// The recorders' reports, each "key value" lines; the first whose lines hold
// every wanted one.
bool reported(const QString &dir, const QStringList &wanted)
{
    QDirIterator it(dir, {QStringLiteral("*.report")}, QDir::Files);
    while (it.hasNext()) {
        QFile report(it.next());
        if (!report.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromLocal8Bit(report.readAll()).split('\n');
        if (std::all_of(wanted.begin(), wanted.end(),
                        [&](const QString &w) { return lines.contains(w); }))
            return true;
    }
    return false;
}

bool installStandIn(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    return QFile::copy(QStringLiteral(LAUNCH_RECORDER), path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class tst_wayland : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void wholeRun();

private:
    void drive();
    QTemporaryDir m_root;
    QString m_sdk, m_reports;
};

void tst_wayland::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "wayland");
    QVERIFY(m_root.isValid());
    m_sdk = m_root.filePath("sdk");
    m_reports = m_root.filePath("reports");
    QVERIFY(QDir().mkpath(m_sdk + "/bmps"));
    QVERIFY(QDir().mkpath(m_reports));
    QFile shot(m_sdk + "/bmps/quake3_2.jpg");
    QVERIFY(shot.open(QIODevice::WriteOnly));
    shot.write(fixture::encodeJpeg(fixture::blockPattern(320, 240, 16)));
    shot.close();
    QVERIFY(QDir().mkpath(m_sdk + "/book"));
    QFile book(m_sdk + "/book/book.doc");
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write("{\\rtf1 The programming book.}");
    book.close();
    QVERIFY(installStandIn(m_sdk + "/demos/vquake3/exe/quake_step4"));
    QVERIFY(installStandIn(m_root.filePath("win/write")));
    qputenv("WINDIR", QFile::encodeName(m_root.filePath("win")));
    qputenv("LAUNCH_REPORT_DIR", QFile::encodeName(m_reports));
    QVERIFY(QDir::setCurrent(m_sdk));
}

void tst_wayland::wholeRun()
{
    // An error box would wait for a person; the watcher answers it and
    // remembers what it said.
    ErrorBoxWatcher errors;
    bool driven = false;
    QTimer::singleShot(0, [&] {
        drive();
        driven = true;
        if (Form3)
            Form3->close();
    });
    const int status = runProgram();
    QVERIFY(driven);
    QCOMPARE(errors.texts(), QStringList());
    QCOMPARE(status, 0);
}

// Runs inside the program's message loop; a failed check leaves it early,
// and the window is closed all the same.
void tst_wayland::drive()
{
    QVERIFY(Form3 && Form2 && About);
    QVERIFY(QTest::qWaitForWindowExposed(Form3, Deadline));

    control<QAction>(Form3, QStringLiteral("About1"))->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(About, Deadline));
    QTest::mouseClick(About->OKBtn, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!About->isVisible(), Deadline);

    // The chooser is set directly, not by keys or its list: in a compositor
    // without a seat (this one) Qt's Wayland input context dereferences the
    // missing input device on the first key event in a text field and in
    // QComboBox::showPopup. Without a seat no person can send either.
    Form3->selectpage(control<QWidget>(Form3, "TabSheet8"));
    control<QComboBox>(Form3, "ComboBox2")->setCurrentIndex(1);
    QTest::mouseClick(control<QPushButton>(Form3, "Button12"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(Form2, Deadline));
    QVERIFY(Form2->close());
    QTRY_VERIFY_WITH_TIMEOUT(!Form2->isVisible(), Deadline);

    control<QAction>(Form3, QStringLiteral("ProgrammingBook1"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(
        reported(m_reports, {"argv0 " + m_root.filePath("win/write"), "arg book\\book.doc"}),
        Deadline);
    QTest::mouseClick(control<QPushButton>(Form3, "Button2"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reported(m_reports, {"cwd " + m_sdk + "/demos/vquake3/exe"}),
                             Deadline);
    QCOMPARE(QDir::currentPath(), m_sdk);
}

QTEST_MAIN(tst_wayland)
#include "tst_wayland.moc"
