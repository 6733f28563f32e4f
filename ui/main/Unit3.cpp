/*
 * Builds the tutorial window from the menu and layout tables and carries out the commands those
 * tables hold. Menu items and page buttons both pass their command to run, which changes the page,
 * opens a document, requests a screenshot, starts a demo, shows the About dialog or ends the
 * program. The constructor checks the commands once the widgets exist, so a broken table stops the
 * program at start and not at a later click. Page changes end in selectpage, which also decides
 * where the focus goes. The Exit command and the closing of the window both end in FormClose.
 */
#include "ui/main/Unit3.h"

#include "a11y/accessible.h"
#include "content/layout.h"
#include "content/menu.h"
#include "core/application.h"
#include "core/frames.h"
#include "launch/launch.h"
#include "ui/about/Unit2.h"
#include "ui/controls/build.h"
#include "ui/controls/style.h"
#include "ui/main/accesskeys.h"
#include "ui/main/keyboard.h"
#include "ui/viewer/catalogue.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

// The constructor does not set this, so it stays null until the code that creates the window
// stores it here.
TForm3 *Form3 = nullptr;

namespace {

// Climbs from the page's parent, not from the page, so a notebook passed in gives the one around
// it. The climb is needed because QTabWidget keeps its pages in an inner stack. A control lying
// deeper on a page also gets an answer, so callers check with indexOf that the widget is itself a
// page. Null in gives null out.
QTabWidget *owningPageControl(QWidget *page)
{
    for (QWidget *w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            return tabs;
    return nullptr;
}

// Marks each item of one menu level with its access key.
void assignAccessKeys(const QList<QAction *> &level)
{
    QStringList captions;
    // Reads the stored caption and not text(), which already carries a mark after the first run;
    // this function runs again each time a list opens.
    for (QAction *a : level)
        captions << a->property("caption").toString();
    const QList<QChar> keys = menu::accessKeys(captions);
    for (qsizetype i = 0; i < keys.size(); ++i)
        level[i]->setText(menu::markAccessKey(captions[i], keys[i]));
}

// A widget on a page that is not showing counts as not visible, so ask only after the page has
// been brought to the front.
bool canTakeFocus(QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
}

// A table row that points nowhere is a fault of the program itself, found as
// the window is built: it stops the program, in every build, saying which.
[[noreturn]] void tableFault(const QString &message)
{
    qFatal("The tutorial window's tables are broken: %s", qPrintable(message));
}

} // namespace

// A value outside the enumeration stops the program; commandTarget calls this for that check
// alone.
QString documentSuffix(command::Document document)
{
    switch (document) {
    case command::Document::ProgrammingBook:
        return QLatin1String(documents::ProgrammingBook);
    case command::Document::ApiHeader:
        return QLatin1String(documents::ApiHeader);
    case command::Document::ApiUnit:
        return QLatin1String(documents::ApiUnit);
    }
    tableFault(QStringLiteral("document %1 has no file").arg(int(document)));
}

TForm3::TForm3(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Voxtra 3D Engine Tutorial"));
    setFont(style::windowFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::systemColour(style::SystemColour::BtnFace));
    pal.setColor(QPalette::WindowText, style::systemColour(style::SystemColour::WindowText));
    setPalette(pal);

    // The order matters: checkCommands looks pages and choosers up in what buildControls stores,
    // and the frame's height below needs the finished menu bar.
    buildMenu();
    buildControls();
    checkCommands();
    a11y::describeMainWindow(m_controls);
    // The client area is 642 x 490 below the menu bar.
    setSingleFixedFrame(this, QSize(642, 490 + menuBar()->sizeHint().height()), TaskBarEntry::Own);

    // Comes after buildControls, which fills m_topPages and m_buttons. Page changes by keyboard go
    // through selectpage, so they move the focus by the same rules as commands do.
    m_keyboard = std::make_unique<KeyboardRules>(this, m_topPages, m_buttons,
                                                 [this](QWidget *page) { selectpage(page); });
    // The window is not shown yet, so this only marks which widget gets the focus once the window
    // is active. The arming is therefore set for the strip by a direct call.
    m_topPages->tabBar()->setFocus(Qt::OtherFocusReason);
    m_keyboard->updateArming(m_topPages->tabBar());
}

TForm3::~TForm3()
{
    // ~QWidget hides the window, which moves the focus; the keyboard rules
    // must no longer follow it then.
    m_keyboard.reset();
}

// An item with an empty bar name opens a new drop-down list; the items after it go into that list
// and must name it.
void TForm3::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *list = nullptr;
    for (const menu::Item &item : menu::mainMenu()) {
        const QString name = QLatin1String(item.name);
        const QString caption = QString::fromLatin1(item.caption);
        // Compared with the latest list only, so the items of one list must stand together: after
        // bar item B has begun, an item naming the earlier A is a fault.
        if (*item.bar && !(list && list->objectName() == QLatin1String(item.bar)))
            tableFault(QStringLiteral("menu item %1 drops down from %2, which is not the bar item "
                                      "before it")
                           .arg(name, QLatin1String(item.bar)));
        if (!*item.bar) {
            list = bar->addMenu(caption);
            list->setObjectName(name);
            list->menuAction()->setObjectName(name);
            // Keeps the caption without its access key mark, as assignAccessKeys needs it on every
            // run.
            list->menuAction()->setProperty("caption", caption);
            connect(list, &QMenu::aboutToShow, list, [list] { assignAccessKeys(list->actions()); });
        } else {
            QAction *action = list->addAction(caption);
            action->setObjectName(name);
            action->setProperty("caption", caption);
            // The handler holds its own copy of the command, as the loop's item is gone by the
            // time of a click.
            const command::Command command = item.command;
            connect(action, &QAction::triggered, this,
                    [this, command] { guarded([&] { run(command); }); });
        }
    }
    // Runs after the loop because the keys of a level are worked out from all its captions
    // together.
    assignAccessKeys(bar->actions());
    for (QAction *a : bar->actions())
        assignAccessKeys(a->menu()->actions());
}

// Fills m_buttons, m_focusChain, m_controls and m_topPages, on which the rest of the class relies.
void TForm3::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    // The constructor adds the menu bar's height to this same 642 x 490 for the window's fixed
    // frame; change both together.
    client->setFixedSize(642, 490);
    setCentralWidget(client);

    const build::Controls built = build::controls(client, layout::mainWindow());
    for (const build::PageButton &entry : built.buttons) {
        m_buttons.append(entry.button);
        const command::Command command = entry.row->command;
        connect(entry.button, &QPushButton::clicked, this,
                [this, command] { guarded([&] { run(command); }); });
    }
    m_focusChain = built.focusChain;
    m_controls = built.byName;
    // The cast gives null both for a missing name and for a control of another kind, so one test
    // covers the two.
    m_topPages = qobject_cast<QTabWidget *>(m_controls.value(QStringLiteral("PageControl1")));
    if (!m_topPages)
        tableFault(QStringLiteral("the window has no top-level page control PageControl1"));
}

// Calls commandTarget for its checks and drops the result. Bar items are passed over, since they
// only open their list and their command is never run.
void TForm3::checkCommands() const
{
    for (const menu::Item &item : menu::mainMenu())
        if (*item.bar)
            commandTarget(item.command, item.name);
    for (const layout::Row &row : layout::mainWindow())
        if (row.kind == layout::Kind::Button)
            commandTarget(row.command, row.name);
    // changepage relies on this table. A page of a nested notebook is refused as well, because
    // indexOf on the top notebook gives -1 for it.
    const auto numbers = layout::pageNumbers();
    for (std::size_t n = 0; n < numbers.size(); ++n) {
        QWidget *page = m_controls.value(QLatin1String(numbers[n]));
        if (!page || m_topPages->indexOf(page) < 0)
            tableFault(QStringLiteral("page number %1 is %2, which is no top-level page")
                           .arg(n)
                           .arg(QLatin1String(numbers[n])));
    }
}

// --- commands ---------------------------------------------------------------------

QWidget *TForm3::commandTarget(const command::Command &command, const char *from) const
{
    using command::Action;
    const QString source = QLatin1String(from);
    // Gives the page or chooser a command acts on, or null for the kinds that need no widget. A
    // command that points nowhere does not return, so a ShowPage or ShowScreenshot result is never
    // null.
    switch (command.action) {
    case Action::None:
        tableFault(QStringLiteral("%1 does nothing").arg(source));
    // An owning notebook is not enough: a button lying on a page has one too, but its index there
    // is -1.
    case Action::ShowPage: {
        QWidget *page = m_controls.value(QLatin1String(command.page));
        if (!page || !owningPageControl(page) || owningPageControl(page)->indexOf(page) < 0)
            tableFault(QStringLiteral("%1 shows the page %2, which the window does not have")
                           .arg(source, QLatin1String(command.page)));
        return page;
    }
    // Both halves are needed later: the combo box tells which item is chosen, the row holds the
    // items themselves.
    case Action::ShowScreenshot: {
        auto *chooser = qobject_cast<QComboBox *>(m_controls.value(QLatin1String(command.chooser)));
        const layout::Row *row = layout::mainWindowRow(command.chooser);
        if (!chooser || !row || row->kind != layout::Kind::Chooser)
            tableFault(QStringLiteral("%1 shows a screenshot of %2, which is no chooser of the "
                                      "window")
                           .arg(source, QLatin1String(command.chooser)));
        return chooser;
    }
    case Action::OpenDocument:
        documentSuffix(command.document);
        return nullptr;
    case Action::LaunchDemo:
    case Action::ShowAbout:
    case Action::Exit:
        return nullptr;
    }
    tableFault(QStringLiteral("%1 has a command of no kind").arg(source));
}

void TForm3::run(const command::Command &command)
{
    using command::Action;
    switch (command.action) {
    case Action::None:
        return;
    case Action::ShowPage:
        showPage(commandTarget(command, "a command"));
        return;
    case Action::OpenDocument:
        opendocument(documentSuffix(command.document));
        return;
    case Action::ShowScreenshot: {
        // The cast needs no test and the row no null check, because commandTarget has just
        // verified both. The index goes on as it is, including -1 while no item is chosen.
        auto *chooser = static_cast<QComboBox *>(commandTarget(command, "a command"));
        requestScreenshot(ScreenshotTable{layout::mainWindowRow(command.chooser)->items},
                          chooser->currentIndex());
        return;
    }
    case Action::LaunchDemo:
        launchdemo(QString::fromLatin1(command.folder), QString::fromLatin1(command.program));
        return;
    case Action::ShowAbout:
        TApplication::ShowWindow(About, TApplication::IfMinimised::Restored);
        return;
    case Action::Exit:
        FormClose(this);
        return;
    }
}

// --- page selection ----------------------------------------------------------

void TForm3::changepage(int n)
{
    const auto numbers = layout::pageNumbers();
    // Numbers count from 0 and others are ignored: with five entries 0 to 4 select a page, while
    // -1 and 5 do nothing.
    if (n < 0 || std::size_t(n) >= numbers.size())
        return;
    selectpage(m_controls.value(QLatin1String(numbers[std::size_t(n)])));
}

// Brings a page to the front of its own notebook only; the pages around it are left to showPage. A
// null page, a widget that is no page and the page already in front change nothing, the focus
// included.
void TForm3::selectpage(QWidget *page)
{
    QTabWidget *tabs = owningPageControl(page);
    if (!tabs)
        return;
    const int index = tabs->indexOf(page);
    if (index < 0 || index == tabs->currentIndex())
        return;
    // Must be read before setCurrentIndex, which hides the old page and so moves the focus off it.
    // Focus held elsewhere, such as on the tab strip, stays where it is.
    QWidget *focus = QApplication::focusWidget();
    QWidget *left = tabs->currentWidget();
    const bool focusWasInLeftPage = focus && left && left->isAncestorOf(focus);
    tabs->setCurrentIndex(index);
    if (!focusWasInLeftPage)
        return;
    // Qt would return the focus to whatever had it last on that page; the
    // first control of the page in focus order gets it instead.
    for (QWidget *w : std::as_const(m_focusChain))
        if (page->isAncestorOf(w) && canTakeFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    // Nothing on the page can take the focus, so the page itself does.
    page->setFocus(Qt::TabFocusReason);
}

void TForm3::showPage(QWidget *page)
{
    // The page and the pages around it, outermost first.
    QList<QWidget *> pages;
    // Climbs to the window and keeps only widgets that are themselves pages, each put in front of
    // the last. For page P in a notebook on page Q it meets P, then Q, and the list reads Q, P.
    for (QWidget *w = page; w && w != this; w = w->parentWidget())
        if (QTabWidget *tabs = owningPageControl(w); tabs && tabs->indexOf(w) >= 0)
            pages.prepend(w);
    // The outer page must come first: a control on an inner page is visible, and so able to take
    // the focus, only once the pages around it show.
    for (QWidget *p : std::as_const(pages))
        selectpage(p);
}

// --- window events ----------------------------------------------------------------

void TForm3::FormShow(QObject *)
{
    centreWindow(this);
}

void TForm3::FormClose(QObject *)
{
    // Without an application object the event loop is ended directly, with exit code 0.
    if (Application)
        Application->Terminate();
    else
        QCoreApplication::exit(0);
}

void TForm3::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // centring then would undo the user's placing. A show made by the program centres the window
    // each time.
    if (!event->spontaneous())
        guarded([this] { FormShow(this); });
    QMainWindow::showEvent(event);
}

void TForm3::closeEvent(QCloseEvent *event)
{
    guarded([this] { FormClose(this); });
    // Accepting lets Qt go on to hide the window; the user is not asked to confirm.
    event->accept();
}
