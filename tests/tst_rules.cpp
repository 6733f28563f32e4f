// The shell's arithmetic and the menu's access-key rule.
#include "core/rules.h"
#include "ui/main/accesskeys.h"

#include <QTest>

// Table-driven checks of pure string and number rules. Qt Test calls the slot named with the _data
// suffix first, then runs the matching slot once per row, which fetches the row's values and
// compares the function's result with the expected one. QFETCH finds a column by its name and
// type, so both must agree with addColumn, and values are streamed in the order the columns were
// added.
class tst_rules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void title_data();
    void title();
    void errorText_data();
    void errorText();
    void centring_data();
    void centring();
    void accessKeys_data();
    void accessKeys();
    void markedCaption_data();
    void markedCaption();
};

// The expected title is the part after the last slash, cut at its first dot, with everything but
// the first character lowered: "/x/PROJECT1.EXE" gives "PROJECT1", then "Project1".
void tst_rules::title_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("the program") << "/usr/bin/voxtra-tutorial"
                                 << "voxtra-tutorial";
    QTest::newRow("two dots keep the part before the first") << "/opt/Tut.Main.exe"
                                                             << "Tut";
    QTest::newRow("first character kept, rest lowered") << "/x/PROJECT1.EXE"
                                                        << "Project1";
    QTest::newRow("lower first character stays lower") << "project1"
                                                       << "project1";
    QTest::newRow("no dot") << "C/Voxtra"
                            << "Voxtra";
    // The first dot is at position 0, so nothing is left before it.
    QTest::newRow("leading dot gives nothing") << "/x/.hidden"
                                               << "";
}

void tst_rules::title()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFor(path), title);
}

// The last character alone decides: after a letter, digit, question mark or colon a stop is added,
// while the other endings listed here leave the message as it is.
void tst_rules::errorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gains a stop") << "Cannot open file bmps\\quake3_1.jpg"
                                         << "Cannot open file bmps\\quake3_1.jpg.";
    QTest::newRow("digit gains a stop") << "JPEG error #53"
                                        << "JPEG error #53.";
    QTest::newRow("stop stays single") << "Done."
                                       << "Done.";
    QTest::newRow("question mark gains a stop") << "Why?"
                                                << "Why?.";
    QTest::newRow("colon gains a stop") << "Reason:"
                                        << "Reason:.";
    QTest::newRow("exclamation mark stays") << "Stop!"
                                            << "Stop!";
    QTest::newRow("closing parenthesis stays") << "Unknown picture file extension (.png)"
                                               << "Unknown picture file extension (.png)";
    QTest::newRow("quotation mark stays") << "Named \"x\""
                                          << "Named \"x\"";
    QTest::newRow("blank stays") << "Ends in a blank "
                                 << "Ends in a blank ";
    // There is no last character to judge, so no lone stop may appear.
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void tst_rules::errorText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

void tst_rules::centring_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("start");
    QTest::newRow("650 on 1024") << 1024 << 650 << 187;
    QTest::newRow("odd difference truncates") << 1024 << 651 << 186;
    // (1024 - 1031) / 2 is -7 / 2, which integer division makes -3; a right shift or rounding down
    // would give -4.
    QTest::newRow("1031 on 1024 truncates toward zero") << 1024 << 1031 << -3;
    QTest::newRow("main window on 768") << 768 << 530 << 119;
    QTest::newRow("equal sizes") << 800 << 800 << 0;
}

void tst_rules::centring()
{
    QFETCH(int, screen);
    QFETCH(int, window);
    QFETCH(int, start);
    QCOMPARE(centredStart(screen, window), start);
}

// The rule on its own; the menu's own keys are checked on the built menu.
// "_" stands for no key.
void tst_rules::accessKeys_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("keys");
    QTest::newRow("first letter") << QStringList{"File", "Demos"} << "FD";
    QTest::newRow("blanks skipped") << QStringList{"  File  ", "  Help  "} << "FH";
    // P and A go to the first two captions. The third finds A taken, then p taken as P, and gets
    // I.
    QTest::newRow("taken letter passes on, compared in upper case")
        << QStringList{"Programming Book", "API for Visual C++", "Api for Delphi"} << "PAI";
    QTest::newRow("digit") << QStringList{"The", "the", "eth", "The 3D"} << "THE3";
    QTest::newRow("punctuation skipped") << QStringList{"? ! a"} << "A";
    // The third caption finds both its letters taken and gets a null QChar.
    QTest::newRow("none left") << QStringList{"ab", "ba", "ab"} << "AB_";
    QTest::newRow("empty caption") << QStringList{""} << "_";
}

void tst_rules::accessKeys()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, keys);
    QString got;
    // A null key becomes a visible character, so the string keeps one position per caption.
    for (QChar c : menu::accessKeys(captions))
        got += c.isNull() ? QChar('_') : c;
    QCOMPARE(got, keys);
}

void tst_rules::markedCaption_data()
{
    QTest::addColumn<QString>("caption");
    // Rows must stream a real QChar here, since Qt Test checks each value's type against its
    // column.
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QString>("marked");
    QTest::newRow("blanks skipped") << "  File  " << QChar('F') << "  &File  ";
    QTest::newRow("lower-case letter") << "Api for Delphi" << QChar('I') << "Ap&i for Delphi";
    QTest::newRow("digit") << "The 3D Card API" << QChar('3') << "The &3D Card API";
    // Qt shows "&&" as a plain ampersand, so only the single one before B marks a key.
    QTest::newRow("literal ampersand doubled") << "A & B" << QChar('B') << "A && &B";
    QTest::newRow("no key left") << "Exit" << QChar() << "Exit";
}

void tst_rules::markedCaption()
{
    QFETCH(QString, caption);
    QFETCH(QChar, key);
    QFETCH(QString, marked);
    QCOMPARE(menu::markAccessKey(caption, key), marked);
}

// Creates a QCoreApplication, so the test runs without a display; code that needs widgets would
// fail here.
QTEST_GUILESS_MAIN(tst_rules)
#include "tst_rules.moc"
