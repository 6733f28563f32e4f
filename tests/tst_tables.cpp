// The product's own tables: every menu item's and button's command names a
// page, chooser, document or demo that exists, and a row that points nowhere
// stops the program as the window is built.
#include "content/layout.h"
#include "content/menu.h"
#include "launch/launch.h"
#include "support/windowset.h"
#include "ui/main/Unit3.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(command::Command)

namespace {

// A path of the tables ("bmps\quake3_1.jpg", "\demos\mirror\") in the sample SDK.
QString inSdk(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(QStringLiteral(VOXTRA_SDK_DIR)).filePath(path.remove(0, path.startsWith('/')));
}

// Whether w is a page of a notebook.
bool isPage(QWidget *w)
{
    QWidget *stack = w->parentWidget();
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(w) >= 0;
}

// The page a control lies on, the nearest one.
QWidget *pageOf(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (isPage(p))
            return p;
    return nullptr;
}

} // namespace

class tst_tables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void commands_data();
    void commands();
    void brokenRowStops_data();
    void brokenRowStops();

private:
    std::optional<fixture::WindowSet> m_windows;
};

void tst_tables::init()
{
    m_windows.emplace(fixture::WindowSet::All);
    Form3->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
}

void tst_tables::cleanup()
{
    m_windows.reset();
}

void tst_tables::commands_data()
{
    QTest::addColumn<QString>("control"); // the menu item or button that runs it
    QTest::addColumn<command::Command>("command");
    for (const menu::Item &item : menu::mainMenu())
        if (*item.bar)
            QTest::newRow(item.name) << QString::fromLatin1(item.name) << item.command;
    for (const layout::Row &row : layout::mainWindow())
        if (row.kind == layout::Kind::Button)
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.command;
}

void tst_tables::commands()
{
    QFETCH(QString, control);
    QFETCH(command::Command, command);
    using command::Action;
    switch (command.action) {
    case Action::None:
        QFAIL("runs nothing");
    case Action::ShowPage: {
        auto *page = Form3->findChild<QWidget *>(QLatin1String(command.page));
        QVERIFY2(page && isPage(page), command.page);
        // Every notebook away from the page, then the item: the page and
        // every page around it are in view.
        for (QTabWidget *tabs : Form3->findChildren<QTabWidget *>())
            tabs->setCurrentIndex(tabs->currentWidget()->isAncestorOf(page) ||
                                          tabs->currentWidget() == page
                                      ? (tabs->currentIndex() + 1) % tabs->count()
                                      : tabs->currentIndex());
        QVERIFY(!page->isVisible());
        auto *item = Form3->findChild<QAction *>(control);
        QVERIFY(item);
        item->trigger();
        QVERIFY(page->isVisible());
        break;
    }
    case Action::OpenDocument: {
        const QString suffix = documentSuffix(command.document);
        const QString document = suffix.section(QLatin1Char(' '), 1);
        QVERIFY2(QFileInfo(inSdk(document)).isFile(), qPrintable(suffix));
        break;
    }
    case Action::ShowScreenshot: {
        auto *chooser = Form3->findChild<QComboBox *>(QLatin1String(command.chooser));
        QVERIFY2(chooser, command.chooser);
        // The button stands beside its chooser, on the same page.
        QCOMPARE(pageOf(chooser), pageOf(Form3->findChild<QWidget *>(control)));
        const layout::Row *row = layout::mainWindowRow(command.chooser);
        QVERIFY(row && !row->items.empty());
        for (const layout::Screenshot &item : row->items)
            QVERIFY2(QFileInfo(inSdk(QLatin1String(item.file))).isFile(), item.file);
        break;
    }
    case Action::LaunchDemo: {
        const QFileInfo program(
            QDir(inSdk(QLatin1String(command.folder))).filePath(QLatin1String(command.program)));
        QVERIFY2(program.isFile() && program.isExecutable(), qPrintable(program.filePath()));
        break;
    }
    case Action::ShowAbout:
    case Action::Exit:
        break; // they name nothing
    }
}

namespace {

// Each kind of broken row the helper program is handed, and what it says.
const char *const brokenRows[][2] = {
    {"missing page", "TheMathAPI1 shows the page TabSheet01, which the window does not have"},
    {"missing chooser", "Button12 shows a screenshot of ComboBox9, which is no chooser of the"},
    {"no command", "Button99 does nothing"},
    {"missing container", "row Button99 lies in TabSheet99, which no row before it makes"},
    {"page outside a notebook", "TabSheet99 is a page of the client area, which is no page"},
    {"missing text", "RichEdit99 shows the text :/text/RichEdit99.txt, which the program does not"},
    {"name taken twice", "row Image99 has the name of an earlier row"},
};

} // namespace

void tst_tables::brokenRowStops_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    for (const auto &[fault, message] : brokenRows)
        QTest::newRow(fault) << QString::fromLatin1(fault) << QString::fromLatin1(message);
}

// The helper builds a window with the one broken row: it stops at once with
// the message, whatever the build type.
void tst_tables::brokenRowStops()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QProcess helper;
    helper.start(QStringLiteral(TABLES_BROKENROW), {fault});
    QVERIFY(helper.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(helper.readAllStandardError());
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    QVERIFY2(said.contains(message), qPrintable(said));
    QVERIFY2(said.contains("tables are broken") || said.contains("table is broken"),
             qPrintable(said));
}

QTEST_MAIN(tst_tables)
#include "tst_tables.moc"
