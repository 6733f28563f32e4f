// The folder the tutorial works in: the one it was started in when that holds
// any of the SDK's own files, else the SDK installed with it.
#include "app/windows.h"
#include "platform/system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_sdkfolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sdkFiles();
    void startFolder_data();
    void startFolder();
    void noInstalledSdk();
};

// Every file the tutorial opens or starts, so that a folder with any of them,
// and nothing else, counts.
void tst_sdkfolder::sdkFiles()
{
    QStringList expected{"book\\book.doc", "API\\cvoxtraa.h", "API\\dvoxtraa.pas",
                         "demos\\vquake3\\exe\\quake_step4", "demos\\mirror\\mirrorv"};
    for (int n = 1; n <= 5; ++n)
        expected << QStringLiteral("bmps\\quake3_%1.jpg").arg(n)
                 << QStringLiteral("bmps\\mirror_%1.jpg").arg(n);
    QStringList files = ::sdkFiles();
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
}

void tst_sdkfolder::startFolder_data()
{
    QTest::addColumn<QStringList>("made"); // relative paths; a trailing "/" is a folder
    QTest::addColumn<bool>("stays");
    QTest::newRow("the programming book") << QStringList{"book/book.doc"} << true;
    QTest::newRow("one screenshot") << QStringList{"bmps/mirror_3.jpg"} << true;
    QTest::newRow("a demo program") << QStringList{"demos/vquake3/exe/quake_step4"} << true;
    QTest::newRow("an API file") << QStringList{"API/dvoxtraa.pas"} << true;
    QTest::newRow("an empty folder") << QStringList{} << false;
    QTest::newRow("a home folder with demos and book folders")
        << QStringList{"demos/", "book/", "bmps/", "API/"} << false;
    QTest::newRow("other demos") << QStringList{"demos/mirror/readme.txt", "bmps/holiday.jpg"}
                                 << false;
    QTest::newRow("a folder named like the book") << QStringList{"book/book.doc/"} << false;
}

void tst_sdkfolder::startFolder()
{
    QFETCH(QStringList, made);
    QFETCH(bool, stays);
    QTemporaryDir started(QDir::tempPath() + QStringLiteral("/started in-XXXXXX"));
    QTemporaryDir installed(QDir::tempPath() + QStringLiteral("/installed sdk-XXXXXX"));
    QVERIFY(started.isValid() && installed.isValid());
    for (const QString &path : made) {
        const QString whole = started.filePath(path);
        if (path.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(whole));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(whole).path()));
            QFile file(whole);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(started.path()));
    platform::enterInstalledSdkUnlessHolding(
        ::sdkFiles(), QFile::encodeName(QDir(installed.path()).canonicalPath()));
    const QString now = QDir::currentPath();
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(now, QDir(stays ? started.path() : installed.path()).canonicalPath());
}

// Without an installed SDK the tutorial works where it was started, SDK or not.
void tst_sdkfolder::noInstalledSdk()
{
    QTemporaryDir started;
    QVERIFY(started.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(started.path()));
    platform::enterInstalledSdkUnlessHolding(::sdkFiles(), QByteArray());
    const QString now = QDir::currentPath();
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(now, QDir(started.path()).canonicalPath());
}

QTEST_GUILESS_MAIN(tst_sdkfolder)
#include "tst_sdkfolder.moc"
