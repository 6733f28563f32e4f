/*
 * Turns a table of layout rows into live Qt widgets below one client widget. A single pass makes
 * the widgets in row order, and each row finds its parent by name among those already made, so a
 * container's row must come before the rows that lie in it. The same pass notes which widgets take
 * the focus and at what place. A recursive walk over these notes then yields one flat focus chain,
 * which is handed to Qt pair by pair. A row that breaks the rules ends the program through
 * rowFault, so callers get either a complete set or nothing.
 */
#include "ui/controls/build.h"

#include "ui/controls/image.h"
#include "ui/controls/style.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace build {

namespace {

// A row that names a container or a text the program does not have is a
// fault of the program itself: it stops, in every build, saying which.
[[noreturn]] void rowFault(const layout::Row &row, const QString &what)
{
    // qFatal does not come back, so code after a rowFault call may use the pointer it tested
    // without a further null check.
    qFatal("The window's layout table is broken: row %s %s", row.name, qPrintable(what));
}

// Reads the resource the row names or, when row.text is empty, the one named after the box: a box
// X gets :/text/X.txt. An empty file is accepted and gives an empty text; only one that cannot be
// opened is a fault.
QString pageText(const layout::Row &row, const char *box)
{
    const QString resource = *row.text ? QString::fromLatin1(row.text)
                                       : QStringLiteral(":/text/%1.txt").arg(QLatin1String(box));
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        rowFault(
            row,
            QStringLiteral("shows the text %1, which the program does not hold").arg(resource));
    return QString::fromUtf8(file.readAll());
}

QTabWidget *newPageControl(QWidget *parent)
{
    auto *tabs = new QTabWidget(parent);
    // Together with ElideNone this keeps every tab caption whole: a strip too narrow for its tabs
    // scrolls instead of shortening them.
    tabs->setUsesScrollButtons(true);
    tabs->setElideMode(Qt::ElideNone);
    tabs->setDocumentMode(false);
    tabs->tabBar()->setExpanding(false);
    tabs->tabBar()->setDrawBase(true);
    // The strip takes the focus, also on a click on a tab; the notebook
    // around it takes none, else Tab would meet it again after the last
    // control. (The notebook's policy passes on to its strip, so it is set
    // first.)
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // The strip's scroll arrows are for the mouse; Tab skips them.
    for (QToolButton *arrow : tabs->tabBar()->findChildren<QToolButton *>())
        arrow->setFocusPolicy(Qt::NoFocus);
    return tabs;
}

} // namespace

// The PageButton entries of the result point into rows, so the table behind the span must outlive
// them.
Controls controls(QWidget *client, std::span<const layout::Row> rows)
{
    using layout::Kind;
    Controls built;
    QHash<QString, QWidget *> &made = built.byName;
    // The client goes in under the empty name, so a row with an empty page lies directly in it. It
    // also means that a row with an empty name of its own is refused as a duplicate.
    made.insert(QString(), client);
    // Each container's focusable controls with their focus places.
    QHash<QString, QList<std::pair<int, QWidget *>>> focusables;

    for (const layout::Row &row : rows) {
        // An unknown name gives null, so a row placed ahead of its container fails just like one
        // whose container does not exist.
        QWidget *parent = made.value(QLatin1String(row.page));
        if (!parent)
            rowFault(row, QStringLiteral("lies in %1, which no row before it makes")
                              .arg(QLatin1String(row.page)));
        const QString name = QLatin1String(row.name);
        // Row names and inner box names share one set, because both become keys of byName and a
        // second insert would replace the first widget.
        if (made.contains(name) || (*row.box && made.contains(QLatin1String(row.box))))
            rowFault(row, QStringLiteral("has the name of an earlier row"));
        const QRect rect(row.place.left, row.place.top, row.place.width, row.place.height);
        // The widget that carries the row's name and the one that takes the focus can differ: a
        // notebook and its tab strip, a frame and the text box in it. Left null, as for pictures
        // and status bars, focusable keeps the row out of the chain.
        QWidget *focusable = nullptr;
        QWidget *control = nullptr;

        switch (row.kind) {
        case Kind::PageControl: {
            QTabWidget *tabs = newPageControl(parent);
            tabs->setGeometry(rect);
            control = tabs;
            focusable = tabs->tabBar();
            break;
        }
        case Kind::TabSheet: {
            auto *tabs = qobject_cast<QTabWidget *>(parent);
            if (!tabs)
                rowFault(row, QStringLiteral("is a page of %1, which is no page control")
                                  .arg(*row.page ? QLatin1String(row.page)
                                                 : QLatin1String("the client area")));
            // Made without a parent, since addTab hands the page to the notebook, which also sizes
            // it. That is why this case skips the shared steps after the switch and enters the
            // page in the map itself.
            auto *page = new QWidget;
            // The object name must equal the row's name: the focus walk below uses it to look up
            // the page's controls.
            page->setObjectName(name);
            tabs->addTab(page, QString::fromUtf8(row.caption));
            made.insert(name, page);
            continue;
        }
        case Kind::StatusBar: {
            auto *bar = new QStatusBar(parent);
            bar->setSizeGripEnabled(false);
            bar->setFont(QApplication::font("QStatusBar"));
            bar->showMessage(QString::fromUtf8(row.notice));
            bar->setGeometry(rect);
            control = bar;
            break;
        }
        case Kind::TextBox:
        case Kind::FramedText: {
            // A framed text is two widgets: a frame with the row's name and place, and a text box
            // named row.box filling it. A place of 10, 20, 300, 200 puts the frame at (10, 20) and
            // the box at (0, 0) inside it, both 300 x 200.
            const bool framed = row.kind == Kind::FramedText;
            QWidget *host = parent;
            QRect boxRect = rect;
            const char *boxName = framed ? row.box : row.name;
            if (framed) {
                auto *panel = new QFrame(parent);
                panel->setObjectName(name);
                panel->setFrameShape(QFrame::NoFrame);
                panel->setGeometry(rect);
                host = panel;
                boxRect = QRect(QPoint(0, 0), rect.size());
            }
            auto *box = new QTextEdit(host);
            box->setObjectName(QLatin1String(boxName));
            style::applyPageTextBox(
                box, {!(row.flags & layout::NoWordWrap), bool(row.flags & layout::KeepSelection)});
            style::setPageText(box, pageText(row, boxName));
            box->setGeometry(boxRect);
            // Only the inner box is entered here; the frame, or a plain box, is entered after the
            // switch under the row's name.
            if (framed)
                made.insert(QLatin1String(boxName), box);
            control = host == parent ? static_cast<QWidget *>(box) : host;
            focusable = box;
            break;
        }
        case Kind::Picture: {
            auto *image = new TImage(parent);
            if (*row.picture)
                image->setBuiltInPicture(QString::fromLatin1(row.picture));
            image->setGeometry(rect);
            control = image;
            break;
        }
        case Kind::Chooser: {
            auto *box = new QComboBox(parent);
            // The items keep the order of row.items, so the chooser's current index is also the
            // index into that table; TForm3::run passes the two on together.
            QStringList items;
            for (const layout::Screenshot &item : row.items)
                items << QString::fromUtf8(item.caption);
            style::applyScreenshotChooser(box, QString::fromUtf8(row.prompt), items);
            box->setGeometry(rect);
            control = box;
            focusable = box;
            break;
        }
        case Kind::Button: {
            auto *button = new QPushButton(QString::fromUtf8(row.caption), parent);
            style::applyPageButton(button, row.flags & layout::WindowTextCaption);
            button->setGeometry(rect);
            built.buttons.append({button, &row});
            control = button;
            focusable = button;
            break;
        }
        case Kind::DialogButton: {
            auto *button = new QPushButton(QString::fromUtf8(row.caption), parent);
            button->setGeometry(rect);
            button->setAutoDefault(false);
            button->setDefault(true); // Enter on the focused button presses it
            control = button;
            focusable = button;
            break;
        }
        }
        control->setObjectName(name);
        made.insert(name, control);
        // A negative focus place leaves the control out of the chain, though byName still has it.
        // For a page control this drops the controls on its pages too, as the walk reaches pages
        // only through the strip's entry.
        if (focusable && row.focus >= 0)
            focusables[QLatin1String(row.page)].append({row.focus, focusable});
    }

    // Chain the focus order: tree order, nested notebooks before their pages.
    QList<QWidget *> &chain = built.focusChain;
    // Appends one container's controls by focus place, equal places staying in row order. With a
    // strip at place 0 and a button at place 1, the chain gets the strip, then the controls of
    // each of its pages in tab order, then the button.
    std::function<void(const QString &)> walk = [&](const QString &container) {
        auto controls = focusables.value(container);
        std::stable_sort(controls.begin(), controls.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &entry : controls) {
            chain.append(entry.second);
            // A tab strip in the list stands for its notebook, which is the strip's parent.
            if (auto *bar = qobject_cast<QTabBar *>(entry.second)) {
                auto *tabs = qobject_cast<QTabWidget *>(bar->parentWidget());
                for (int i = 0; i < tabs->count(); ++i)
                    walk(tabs->widget(i)->objectName());
            }
        }
    };
    walk(QString());
    // Goes from front to back, as each call puts the second widget right behind the first: A, B, C
    // gives (A, B), then (B, C). A chain of fewer than two widgets needs no call.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    return built;
}

} // namespace build
