// The program started where there is no display to show it on: it says so
// and ends with a failing status, without aborting (and leaving a core dump).
#include <QProcess>
#include <QTest>

class tst_nodisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endsWithoutAborting_data();
    void endsWithoutAborting();
};

void tst_nodisplay::endsWithoutAborting_data()
{
    QTest::addColumn<QString>("display"); // DISPLAY; "" leaves it unset
    QTest::addColumn<QString>("said");    // what the one line of its own holds, if any
    QTest::newRow("no display named") << ""
                                      << "no display to show the tutorial on";
    // An X server that is not there: Qt's own lines say why.
    QTest::newRow("a display that is not there") << ":4093"
                                                 << "";
}

void tst_nodisplay::endsWithoutAborting()
{
    QFETCH(QString, display);
    QFETCH(QString, said);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(variable));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("VOXTRA_BUILD_DIR") + QStringLiteral("/bin/voxtra-tutorial"),
                  QStringList());
    QVERIFY(program.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    if (!said.isEmpty()) {
        QCOMPARE(output.count(QLatin1Char('\n')), 1);
        QVERIFY2(output.startsWith(QLatin1String("voxtra-tutorial: ")), qPrintable(output));
        QVERIFY2(output.contains(said), qPrintable(output));
    }
}

QTEST_GUILESS_MAIN(tst_nodisplay)
#include "tst_nodisplay.moc"
