// The page texts and the About text as they are compiled into the program:
// headings, line breaks, characters and the facts that several pages share.
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The shared facts that the pages quote.
const char *const homePage = "http://www.voxtra.example/";
// Facts quoted on more than one page are kept here once, so a changed address or price is edited
// in one place and sharedFacts() then holds every listed page to it. They are plain C strings and
// become QString where a row puts them into its QStringList.
const char *const demoList = "http://www.voxtra.example/demos/";
const char *const purchasePage = "https://secure.reseller.example/buy/voxtra";
const char *const toolsPackage = "http://www.voxtra.example/download/tools_1.zip";
const char *const price = "US$ 299";
const char *const renderCall = "Voxtra_engine_render(HWND window_handle, DWORD camera_handle)";

// Boxes 441 pixels wide take shorter lines than the wider ones; the About
// box is narrower still.
constexpr int narrow = 69;
// The limits are inclusive and count characters, not pixels: at the narrow limit a line of 69
// passes and one of 70 fails.
constexpr int wide = 82;
constexpr int aboutBox = 48;

// Given by code point, so the characters don't depend on the encoding in which this source is
// saved or compiled.
const QChar ellipsis(0x2026);
const QChar degree(0x00B0);

// A file that can't be opened gives an empty string, just as an empty file does. Tests that loop
// over lines then have nothing to loop over, so it is opening() that reports such a page by name.
QString readText(const QString &name)
{
    // The leading colon makes this a Qt resource path: the text comes out of the test binary
    // itself, not from a directory on disk.
    QFile file(QStringLiteral(":/text/%1.txt").arg(name));
    // Opened without the Text flag, so carriage returns are not stripped on reading and opening()
    // can still find them.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Bytes that are not valid UTF-8 turn into U+FFFD, which characters() then refuses, so a file
    // saved in another encoding does not pass unnoticed.
    return QString::fromUtf8(file.readAll());
}

// One entry per "\n"-terminated line of the file.
QStringList linesOf(const QString &text)
{
    // Splitting "a\nb\n" gives "a", "b" and an empty piece after the last line end. That piece is
    // not a line and is dropped below.
    QStringList lines = text.split(QLatin1Char('\n'));
    // Just one empty piece goes. "a\n\n" gives "a", "", "" and keeps "a", "", so a real blank line
    // at the end survives for length() to see. An empty text ends as an empty list, and a text
    // without a final line end loses nothing.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Takes off blanks at the front only. Tabs stay, and so do blanks at the end, which
// QString::trimmed() would remove too. A line of nothing but blanks becomes empty.
QString withoutLeadingBlanks(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i) == QLatin1Char(' '))
        ++i;
    return line.mid(i);
}

// The difference in size is the indentation: "  ab" has 4 characters, 2 without its blanks, so the
// result is 2.
qsizetype leadingBlanks(const QString &line)
{
    return line.size() - withoutLeadingBlanks(line).size();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a "_data" partner
// once for each row of that partner. Six tests go through all the pages this way;
// labelledParagraphs() has rows of its own and aboutNotices() has none.
class tst_pagetexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds the rows of a test by the name of the test plus "_data", so each test needs
    // its own function even where the rows are the same. A new test over all pages needs such a
    // forwarder as well.
    void opening_data() { table(); }
    void opening();
    void headingsInOrder_data() { table(); }
    void headingsInOrder();
    void lineWidths_data() { table(); }
    void lineWidths();
    void characters_data() { table(); }
    void characters();
    void length_data() { table(); }
    void length();
    void sharedFacts_data() { table(); }
    void sharedFacts();
    void labelledParagraphs_data();
    void labelledParagraphs();
    void aboutNotices();

private:
    // Kept out of the slots section: as a private slot, table() would be run as a test itself.
    void table();
};

// One row for each page, shared by six tests that each fetch just the columns they need. The
// values of a row must follow the order of the columns below, and their types must match exactly,
// as Qt Test checks them while the program runs. A new column therefore means a new value in every
// row.
void tst_pagetexts::table()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("firstLine");
    // A count to aim at rather than an exact one: length() allows a tenth more or less.
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("maxWidth");
    // Beginnings of lines, in the order in which they stand on the page. Indentation in front of
    // them is ignored.
    QTest::addColumn<QStringList>("headings");
    // Phrases that must occur somewhere on the page, in any order, written with single blanks even
    // where the page breaks the line.
    QTest::addColumn<QStringList>("facts");
    // The characters beyond ASCII that the page may hold. Each one listed must also occur.
    QTest::addColumn<QString>("special");
    QTest::addColumn<bool>("endsBlank");

    // Named empty values give the column its exact type, QString here and QStringList below.
    const QString none;
    const QStringList noHeadings;
    // The quotation marks belong to the phrases, so the pages must show them too.
    const QStringList openApiFile{"\"API for Visual C++\"", "\"Api for Delphi\""};
    const QStringList bookInMenu{"\"File\"", "\"Programming Book\""};

    // ">Performance:" is listed twice on purpose. The search goes on after the previous heading,
    // so the page needs two such lines, one before and one after ">>Why Use the Voxtra Engine?".
    QTest::newRow("RichEdit1 Introduction")
        << "RichEdit1"
        << "Introduction" << 169 << narrow
        << QStringList{"Who can use the Voxtra 3D engine ?",
                       ">>Game Designing",
                       ">>Programs that use 3D graphics",
                       ">>3D Websites and Presentations",
                       ">>Why use a graphics engine?",
                       ">Hardware and Software standards are constantly changing:",
                       ">Learning curve:",
                       ">Development Time:",
                       ">Performance:",
                       ">Tools:",
                       ">>Why Use the Voxtra Engine?",
                       ">Performance:",
                       ">Technology:",
                       ">Simplicity:",
                       ">Total control:",
                       ">General Purpose:",
                       ">Very fast learning curve:",
                       ">A full package of tools:",
                       ">It is chep:",
                       ">Flexibility:",
                       ">Dll technology at its best:",
                       ">>What does Voxtra provide?",
                       ">The Voxtra 3D Engine comes with the following tools:",
                       ">Programmer's Software Developers Kit:",
                       ">World Builder:",
                       ">Terrain Editor:",
                       ">World Text Editor:",
                       ">World Viewer:",
                       ">3D models:"}
        << QStringList{"MS Visual C++",   "Borland C",    "Delphi",
                       "Borland Builder", "Visual Basic", "3DS, RAW, X, MD2 and MD3"}
        << QString(ellipsis) << false;
    QTest::newRow("RichEdit15 Programming Book")
        << "RichEdit15"
        << "Voxtra 3D Engine Programming Book" << 43 << narrow
        << QStringList{"What will this book teach you?", "What should you already know?"}
        << QStringList{"110 pages", "\"See Content\"", "chapter 2"} << none << false;
    // The closing quotation mark right after the last backslash keeps the two directories apart:
    // the longer SOURCE path doesn't contain the shorter phrase, so each must be on the page by
    // itself.
    QTest::newRow("RichEdit7 Voxtra Quake 3")
        << "RichEdit7"
        << "Voxtra Quake 3 Demo" << 18 << narrow
        << QStringList{"Note:", "Launch:", "Source:", "Demo directory is:"}
        << QStringList{"Ctrl + Alt + V", "\"Launch Demo\"", "\"DEMOS\\VQUAKE3\\SOURCE\\\"",
                       "\"DEMOS\\VQUAKE3\\\""}
        << none << false;
    QTest::newRow("RichEdit8 Mirror")
        << "RichEdit8"
        << "Mirror" << 16 << narrow << QStringList{"Note:", "Source:"}
        << QStringList{"\"Launch Demo\"", "\"DEMOS\\MIRROR\\\""} << none << false;
    QTest::newRow("RichEdit28 Demos into SDKs") << "RichEdit28"
                                                << "Demos into SDKs" << 16 << wide << noHeadings
                                                << QStringList{price, "\"Tools\""} << none << false;
    // With 8 lines a tenth rounds down to 0 and the least slack of 1 applies, so 7 to 9 lines
    // pass.
    QTest::newRow("RichEdit9 Download other Demos")
        << "RichEdit9"
        << "Download other Demos" << 8 << wide << noHeadings << QStringList{demoList} << none
        << false;
    QTest::newRow("RichEdit2 Voxtra SDKs")
        << "RichEdit2"
        << "Voxtra SDKs" << 26 << wide
        << QStringList{"Programmer's Software Developers Kit:",
                       "Visual C++:",
                       "Deplhi:",
                       "Borland C:",
                       "Borland Builder:",
                       "Visual Basic:",
                       "Euphoria"}
        << QStringList{"http://www.voxtra.example/download/sdk/vc.zip",
                       "http://www.voxtra.example/download/sdk/delphi.zip",
                       "http://www.voxtra.example/download/sdk/borlandc.zip",
                       "http://www.voxtra.example/download/sdk/builder.zip",
                       "http://www.voxtra.example/download/sdk/vb.zip",
                       "http://www.voxtra.example/download/sdk/euphoria.zip",
                       "http://www.euphoria.example/"}
        << none << false;
    QTest::newRow("RichEdit29 World Builder")
        << "RichEdit29"
        << "Voxtra World Builder" << 12 << wide << noHeadings
        << (bookInMenu + QStringList{"http://www.voxtra.example/download/world_builder_demo.zip"})
        << none << false;
    QTest::newRow("RichEdit11 Terrain Builder")
        << "RichEdit11"
        << "Voxtra Terrain Builder" << 20 << wide << noHeadings
        << (bookInMenu + QStringList{toolsPackage}) << none << false;
    QTest::newRow("RichEdit12 World Text Editor")
        << "RichEdit12"
        << "Voxtra Text Editor" << 21 << wide << noHeadings
        << (bookInMenu + QStringList{"\".wld\"", toolsPackage}) << none << false;
    QTest::newRow("RichEdit13 World Viewer")
        << "RichEdit13"
        << "Voxtra World Viewer" << 10 << wide << noHeadings << bookInMenu << none << false;
    QTest::newRow("RichEdit20 Engine API")
        << "RichEdit20"
        << "Voxtra 3D Engine SDK - The Engine API" << 18 << narrow << noHeadings
        << QStringList{"\"See Content\"", "chapter 7, \"The Engine API\"", renderCall,
                       "Voxtra_engine_increase_atmospheric_effect", "3D Card API"}
        << none << false;
    QTest::newRow("RichEdit21 Camera API")
        << "RichEdit21"
        << "Voxtra 3D Engine SDK - The Camera API" << 17 << narrow << noHeadings
        << QStringList{"\"See Content\"", "chapter 4, \"Working With Cameras\"",
                       "Voxtra_camera_set_location"}
        << none << false;
    QTest::newRow("RichEdit22 Object API")
        << "RichEdit22"
        << "Voxtra 3D Engine SDK - The Object API" << 13 << narrow << noHeadings
        << QStringList{"\"See Content\"", "chapter 3, \"Objects\"", "Voxtra_object_"} << none
        << false;
    // The last value is true for a page whose text closes with a blank line, that is, with two
    // line ends in a row.
    QTest::newRow("RichEdit23 Group API")
        << "RichEdit23"
        << "Voxtra 3D Engine SDK - The Group API" << 11 << narrow << noHeadings
        << QStringList{"\"See Content\"", "chapter 6, \"Groups\"", "Editor Mode"} << none << true;
    // The degree sign is in the row twice for two reasons: the fact demands it directly after
    // "180", and the special column lets characters() accept it.
    QTest::newRow("RichEdit24 Polygon API")
        << "RichEdit24"
        << "Voxtra 3D Engine SDK - The Polygon API" << 22 << narrow
        << QStringList{">What is a Polygon?"}
        << QStringList{"\"See Content\"", "chapter 9, \"The Polygon API\"",
                       QStringLiteral("180%1").arg(degree)}
        << QString(degree) << false;
    QTest::newRow("RichEdit3 Point API")
        << "RichEdit3"
        << "Voxtra 3D Engine SDK - The Point API" << 12 << wide << noHeadings
        << QStringList{"Voxtra_point_"} << none << false;
    QTest::newRow("RichEdit16 Track API")
        << "RichEdit16"
        << "Voxtra 3D Engine SDK - The Track API" << 9 << wide << noHeadings
        << (openApiFile + QStringList{"Voxtra_track_"}) << none << true;
    QTest::newRow("RichEdit27 Bitmap API")
        << "RichEdit27"
        << "Voxtra 3D Engine SDK - The Bitmap API" << 9 << narrow << noHeadings
        << QStringList{"\"See Content\"", "chapter 8, \"Bitmaps and Animations\""} << none << false;
    QTest::newRow("RichEdit17 Math API")
        << "RichEdit17"
        << "Voxtra 3D Engine SDK - The Math API" << 10 << wide << noHeadings
        << (openApiFile + QStringList{"Voxtra_math_"}) << none << true;
    QTest::newRow("RichEdit18 Utilities API")
        << "RichEdit18"
        << "Voxtra 3D Engine SDK - The Utilities API" << 12 << wide << noHeadings
        << (openApiFile + QStringList{"Windows 98"}) << none << false;
    QTest::newRow("RichEdit30 Animation API")
        << "RichEdit30"
        << "Voxtra 3D Engine SDK - The Animation API" << 18 << narrow << noHeadings
        << QStringList{"\"See Content\"", "chapter 8, \"Bitmaps and Animations\""} << none << false;
    QTest::newRow("RichEdit19 3D Card API")
        << "RichEdit19"
        << "Voxtra 3D Engine SDK - The 3D Card API" << 12 << wide << noHeadings
        << (openApiFile + QStringList{"Ctrl-Alt-V"}) << none << false;
    // The first phrase stops after the opening quotation mark, which leaves the page free to
    // choose the argument.
    QTest::newRow("RichEdit25 Profiler API")
        << "RichEdit25"
        << "Voxtra 3D Engine SDK - The Profiler API" << 10 << wide << noHeadings
        << QStringList{"VOXTRA_START_TAKING_TIME(\"", "VOXTRA_STOP_TAKING_TIME", "log file"} << none
        << false;
    QTest::newRow("RichEdit26 Background API")
        << "RichEdit26"
        << "Voxtra 3D Engine SDK - The Background API" << 13 << wide << noHeadings
        << (openApiFile + QStringList{"Voxtra_background_"}) << none << false;
    // Blanks after the ">>" count, so ">> 4-" and ">>5-" are different beginnings. Case counts as
    // well: both spellings of the engine's DLL are listed and both must appear.
    QTest::newRow("RichEdit6 Getting Started")
        << "RichEdit6"
        << "Getting Started" << 86 << wide
        << QStringList{">> 1- Run all demos",
                       ">> 2- View the Source",
                       ">> 3- Get a license",
                       ">> 4- Writing your own samples:",
                       ">>5- Creating a stand alone application:",
                       "Understanding the basic principle of the graphic engine:",
                       "Naming convention.",
                       "There are several groups off API commands",
                       "The Other APIs are:"}
        << QStringList{"\"Voxtra.DLL\"",
                       "\"Voxtra.dll\"",
                       "\"mfc42.dll\"",
                       "\"msvcrt.dll\"",
                       "my_world.bsp",
                       renderCall,
                       "Voxtra_camera_set_location",
                       "Voxtra_engine_increase_atmospheric_effect",
                       "\"Voxtra_engine_\"",
                       "\"Voxtra_camera_\"",
                       "\"Voxtra_object_\"",
                       "\"Voxtra_group_\"",
                       "\"Engine APIs\"",
                       "\"License\"",
                       "\"Demos\""}
        << none << false;
    QTest::newRow("RichEdit4 Get a License")
        << "RichEdit4"
        << ">How to get a license ?" << 16 << wide << QStringList{">Site License"}
        << QStringList{purchasePage, price} << none << false;
    // This page has no shared facts, so sharedFacts() has nothing to look for and passes.
    QTest::newRow("RichEdit5 What You Will Get")
        << "RichEdit5"
        << "What you will get if you buy a license" << 21 << wide
        << QStringList{">>The Voxtra 3D Engine comes with the following tools:",
                       ">Programmer's Software Developers Kit:",
                       ">World Builder:",
                       ">Terrain Editor:",
                       ">World Text Editor:",
                       ">World Viewer:",
                       "> And additional plug-ins and converters"}
        << QStringList{} << none << false;
    // Each fact joins a label to its address. Finding the addresses alone would not notice two of
    // them swapped.
    QTest::newRow("RichEdit10 Web Addresses")
        << "RichEdit10"
        << "Web Addresses" << 7 << wide
        << QStringList{"Voxtra Web Page:", "Demos Page:", "Buy A License:"}
        << QStringList{QStringLiteral("Voxtra Web Page: %1").arg(QLatin1String(homePage)),
                       QStringLiteral("Demos Page: %1").arg(QLatin1String(demoList)),
                       QStringLiteral("Buy A License: %1").arg(QLatin1String(purchasePage))}
        << none << false;
    QTest::newRow("About dialog") << "About"
                                  << "About" << 11 << aboutBox << noHeadings << QStringList{}
                                  << none << false;
}

// Checks the frame that the other tests build on: a text that is there, lines that end in \n
// alone, a title and a blank line below it.
void tst_pagetexts::opening()
{
    QFETCH(QString, name);
    QFETCH(QString, firstLine);
    const QString text = readText(name);
    QVERIFY2(!text.isEmpty(), qPrintable(name + " is missing or empty"));
    QVERIFY2(!text.contains(QLatin1Char('\r')), "lines end in \\n alone");
    QVERIFY2(text.endsWith(QLatin1Char('\n')), "the last line ends in \\n");
    const QStringList lines = linesOf(text);
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines.at(0), firstLine);
    // A null QString compares equal to an empty one, so this asks for a blank line. A line holding
    // only blanks would fail.
    QCOMPARE(lines.at(1), QString());
}

// Walks down the page once, looking for each heading below the one before it. A heading that
// exists but stands too early is therefore reported as missing.
void tst_pagetexts::headingsInOrder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, headings);
    const QStringList lines = linesOf(readText(name));
    qsizetype next = 2; // after the first line and its blank
    for (const QString &heading : headings) {
        qsizetype found = -1;
        // Stops at the first match, which leaves as many lines as possible for the headings still
        // to come.
        for (qsizetype i = next; i < lines.size() && found < 0; ++i)
            if (withoutLeadingBlanks(lines.at(i)).startsWith(heading))
                found = i;
        QVERIFY2(found >= 0,
                 qPrintable(QStringLiteral("no line beginning with \"%1\" after line %2")
                                .arg(heading)
                                .arg(next)));
        // Going one line further keeps a single line from serving two equal headings.
        next = found + 1;
    }
}

// Blanks count towards the width, at the front and at the end of a line alike.
void tst_pagetexts::lineWidths()
{
    QFETCH(QString, name);
    QFETCH(int, maxWidth);
    const QStringList lines = linesOf(readText(name));
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).size() <= maxWidth,
                 qPrintable(QStringLiteral("line %1 has %2 characters: %3")
                                .arg(i + 1)
                                .arg(lines.at(i).size())
                                .arg(lines.at(i))));
}

// Printable ASCII only, plus the one character that the page is allowed,
// which must then be there.
void tst_pagetexts::characters()
{
    QFETCH(QString, name);
    QFETCH(QString, special);
    const QString text = readText(name);
    const QStringList lines = linesOf(text);
    // Going line by line gives a number for the message and keeps the line ends, which are below
    // 0x20, out of the check.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const QChar c : lines.at(i)) {
            // 0x20 is the blank and 0x7E the tilde, so tabs, carriage returns and no-break spaces
            // are refused.
            const bool ascii = c.unicode() >= 0x20 && c.unicode() <= 0x7E;
            // The code is written as at least four hexadecimal digits: a tab is reported as
            // U+0009.
            QVERIFY2(ascii || special.contains(c),
                     qPrintable(QStringLiteral("line %1 holds U+%2")
                                    .arg(i + 1)
                                    .arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        }
    }
    // The other direction: a special character lost or replaced by an ASCII look-alike, such as
    // three dots for the ellipsis, fails here. Pages without special characters skip the loop.
    for (const QChar c : special)
        QVERIFY2(text.contains(c),
                 qPrintable(
                     QStringLiteral("U+%1 is missing").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
}

void tst_pagetexts::length()
{
    QFETCH(QString, name);
    QFETCH(int, lineCount);
    QFETCH(bool, endsBlank);
    const QStringList lines = linesOf(readText(name));
    // Whole-number division: 169 lines give a slack of 16, so 153 to 185 pass; 43 give 4, so 39 to
    // 47 pass. qMax keeps short pages from having no slack at all.
    const int slack = qMax(1, lineCount / 10);
    QVERIFY2(qAbs(lines.size() - lineCount) <= slack,
             qPrintable(QStringLiteral("%1 lines, %2 wanted").arg(lines.size()).arg(lineCount)));
    // last() needs a list that is not empty.
    QVERIFY(!lines.isEmpty());
    if (endsBlank)
        QCOMPARE(lines.last(), QString());
    else
        QVERIFY2(!lines.last().isEmpty(), "the text ends in a line of its own, not a blank");
}

// Addresses, the price, chapters and API names must read the same on every
// page that quotes them. A phrase may run over a line break.
void tst_pagetexts::sharedFacts()
{
    QFETCH(QString, name);
    QFETCH(QStringList, facts);
    // A copy that may be changed, since replace() works in place.
    QString flowing = readText(name);
    // Each run of blanks and line ends becomes one blank, so a phrase broken as "The\n   Engine
    // API" is found as "The Engine API". A break inside a word or an address leaves a blank there,
    // and the phrase is not found.
    flowing.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    for (const QString &fact : facts)
        QVERIFY2(flowing.contains(fact), qPrintable(QStringLiteral("\"%1\" is missing").arg(fact)));
}

// These columns differ from those of table() because only the two demo pages have indented
// paragraphs. Labels belong here only if their text runs on to a second line, as the test insists
// on one.
void tst_pagetexts::labelledParagraphs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("indentedLabels");
    QTest::newRow("Voxtra Quake 3")
        << "RichEdit7" << QStringList{"Launch:", "Source:", "Demo directory is:"};
    QTest::newRow("Mirror") << "RichEdit8" << QStringList{"Source:", "Demo directory is:"};
}

// On the demo pages a label's continuation lines start below the first word
// after the label, which in the box's font takes 13 to 30 blanks.
void tst_pagetexts::labelledParagraphs()
{
    QFETCH(QString, name);
    QFETCH(QStringList, indentedLabels);
    const QStringList lines = linesOf(readText(name));
    for (const QString &label : indentedLabels) {
        // indexOf wants the expression to match a whole line.
        const qsizetype start = lines.indexOf(
            QRegularExpression(QStringLiteral("%1 .*").arg(QRegularExpression::escape(label))));
        QVERIFY2(start >= 0, qPrintable(label + " does not start a line"));
        // Declared outside the loop because its final value is needed after it. The paragraph ends
        // at the first empty line or at the end of the page.
        qsizetype i = start + 1;
        for (; i < lines.size() && !lines.at(i).isEmpty(); ++i) {
            const qsizetype blanks = leadingBlanks(lines.at(i));
            QVERIFY2(blanks >= 13 && blanks <= 30,
                     qPrintable(QStringLiteral("line %1 under %2 is indented %3 blanks")
                                    .arg(i + 1)
                                    .arg(label)
                                    .arg(blanks)));
        }
        // With the label at index 5, a first continuation line at 6 and a blank at 7, the loop
        // stops at i = 7, which is above 6. If the blank came at 6 at once, i would stay 6 and the
        // test would fail, as no indentation had been checked.
        QVERIFY2(i > start + 1, qPrintable(label + " has no continuation line"));
    }
}

// Each product line ends in a dash and a blank and is completed by the
// maker's notice on the next line: years for the engine, one year for the
// tutorial, none for the tools.
void tst_pagetexts::aboutNotices()
{
    const QStringList lines = linesOf(readText(QStringLiteral("About")));
    // Exactly 11 here, where length() would let 10 or 12 pass, because the checks below go by
    // fixed line positions up to 10.
    QCOMPARE(lines.size(), 11);
    // Entries 3, 6 and 10 only hold the places of the notices, so that the other indexes agree
    // with those of the page. They are not compared.
    const QStringList fixed{"About",
                            "",
                            "Voxtra 3D Engine - ",
                            "",
                            "",
                            "Voxtra 3D Engine Tutorial - ",
                            "",
                            "",
                            "Voxtra World Builder, Voxtra Terrain Builder, ",
                            "Voxtra World Text Editor, Voxtra World Viewer - ",
                            ""};
    // The blanks at the ends of the product lines are part of the comparison. An editor that
    // strips them from the text file breaks this test.
    for (const qsizetype i : {0, 1, 2, 4, 5, 7, 8, 9})
        QCOMPARE(lines.at(i), fixed.at(i));
    // years is a piece of the pattern, not plain text, and brings its own blank at the end. With
    // an empty piece, the maker's name must follow "(c) " directly, so a year there does not
    // match. The sentence about rights may be absent.
    const auto notice = [](const char *years) {
        return QRegularExpression(
            QStringLiteral("^Copyright \\(c\\) %1Voxtra Software Inc\\.( All rights reserved\\.)?$")
                .arg(QLatin1String(years)));
    };
    // Two years of four digits joined by a hyphen, as in "1990-1995 ". A single year fails here,
    // and a range fails on the tutorial's line below.
    QVERIFY2(notice("\\d{4}-\\d{4} ").match(lines.at(3)).hasMatch(), qPrintable(lines.at(3)));
    QVERIFY2(notice("\\d{4} ").match(lines.at(6)).hasMatch(), qPrintable(lines.at(6)));
    QVERIFY2(notice("").match(lines.at(10)).hasMatch(), qPrintable(lines.at(10)));
}

// Runs the tests with a QCoreApplication, so they need no display: they read texts and never open
// a window.
QTEST_GUILESS_MAIN(tst_pagetexts)
#include "tst_pagetexts.moc"
