// The program as ./run starts it, in the sample SDK under a real window
// manager: every chooser shows its screenshots without an error box.
#include "app/windows.h"
#include "core/application.h"
#include "picture/picture.h"
#include "support/errorboxwatcher.h"
#include "support/x11.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSet>
#include <QTest>

// All rows share one application and one set of windows, made in initTestCase and taken down in
// cleanupTestCase. Each row opens a chooser's page, shows its items one after another in the
// viewer and hides the viewer again.
class tst_screenshots_x11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void seeImage_data();
    void seeImage();

private:
    // Made before the windows and released with the test object, after cleanupTestCase has
    // destroyed them.
    std::unique_ptr<TApplication> m_app;
};

void tst_screenshots_x11::initTestCase()
{
    const QString sdk = qEnvironmentVariable("VOXTRA_BUILD_DIR") + QStringLiteral("/sdk");
    // The program finds its pictures relative to the current folder, so this must come before a
    // screenshot is requested.
    QVERIFY2(QDir::setCurrent(sdk), qPrintable(sdk));
    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    picture::registerStartupKinds();
    createWindows();
    QVERIFY(QTest::qWaitForWindowExposed(Form3, x11::Deadline));
}

void tst_screenshots_x11::cleanupTestCase()
{
    destroyWindows();
}

void tst_screenshots_x11::seeImage_data()
{
    // The index of the main page; an empty subPage means there is no inner page to select. The
    // items column is the exact length of the chooser's list, so a screenshot added to it needs a
    // new number here.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("items");
    QTest::newRow("Introduction") << 0 << ""
                                  << "ComboBox1"
                                  << "Button1" << 2;
    QTest::newRow("Voxtra Quake 3") << 2 << "TabSheet8"
                                    << "ComboBox2"
                                    << "Button12" << 5;
    QTest::newRow("Mirror") << 2 << "TabSheet13"
                            << "ComboBox3"
                            << "Button13" << 5;
}

void tst_screenshots_x11::seeImage()
{
    QFETCH(int, page);
    QFETCH(QString, subPage);
    QFETCH(QString, chooser);
    QFETCH(QString, button);
    QFETCH(int, items);
    Form3->changepage(page);
    if (!subPage.isEmpty())
        Form3->selectpage(Form3->findChild<QWidget *>(subPage));
    auto *box = Form3->findChild<QComboBox *>(chooser);
    auto *press = Form3->findChild<QPushButton *>(button);
    ErrorBoxWatcher watcher;
    QCOMPARE(box->count(), items);
    for (int i = 0; i < items; ++i) {
        box->setCurrentIndex(i);
        QTest::mouseClick(press, Qt::LeftButton);
        QVERIFY2(watcher.boxes().isEmpty(), qPrintable(watcher.texts().join(' ')));
        QVERIFY(QTest::qWaitForWindowExposed(Form2, x11::Deadline));
        // Sampling every 25 pixels gives 28 columns by 20 rows, 560 points at a pixel ratio of 1.
        // An area left blank has far fewer than the 21 different colours asked for.
        const QImage shown = Form2->grab(QRect(8, 8, 700, 500)).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); y += 25)
            for (int x = 0; x < shown.width(); x += 25)
                colours.insert(shown.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QStringLiteral("item %1").arg(i)));
    }
    // Looks once more for an error box that came up after the check that follows the last click.
    QVERIFY2(watcher.boxes().isEmpty(), qPrintable(watcher.texts().join(' ')));
    Form2->hide();
}

QTEST_MAIN(tst_screenshots_x11)
#include "tst_screenshots_x11.moc"
