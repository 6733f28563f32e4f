#include "ui/main/Unit3.h"

#include "content/layout.h"
#include "core/application.h"
#include "core/frames.h"
#include "launch/launch.h"
#include "ui/about/Unit2.h"
#include "ui/controls/image.h"
#include "ui/controls/style.h"
#include "ui/main/menu.h"
#include "ui/viewer/catalogue.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>

TForm3 *Form3 = nullptr;

namespace {

using Handler = void (TForm3::*)(QObject *);

struct HandlerRow {
    const char *name;
    Handler handler;
};

#define VOXTRA_HANDLER(name)                                                                       \
    {                                                                                              \
#name, &TForm3::name                                                                       \
    }
// clang-format off
const HandlerRow handlerRows[] = {
    VOXTRA_HANDLER(ProgrammingBook1Click), VOXTRA_HANDLER(SDKforVisualC1Click),
    VOXTRA_HANDLER(ApiforDelphi1Click), VOXTRA_HANDLER(APIsforOtherCompilers1Click),
    VOXTRA_HANDLER(Exit1Click), VOXTRA_HANDLER(DemoswithSource1Click),
    VOXTRA_HANDLER(DemosintoSDKs1Click), VOXTRA_HANDLER(DownloadotherDemos1Click),
    VOXTRA_HANDLER(EngineAPI1Click), VOXTRA_HANDLER(CameraAPI1Click),
    VOXTRA_HANDLER(ObjectAPI1Click), VOXTRA_HANDLER(GroupAPI1Click),
    VOXTRA_HANDLER(ThePolygonAPI1Click), VOXTRA_HANDLER(ThePointAPI1Click),
    VOXTRA_HANDLER(TheTrackAPI1Click), VOXTRA_HANDLER(TheBitmapAPI1Click),
    VOXTRA_HANDLER(TheMathAPI1Click), VOXTRA_HANDLER(TheUtilitiesAPI1Click),
    VOXTRA_HANDLER(TheAnimationAPI1Click), VOXTRA_HANDLER(The3DCardAPI1Click),
    VOXTRA_HANDLER(TheProfilerAPI1Click), VOXTRA_HANDLER(TheBackgroundAPI1Click),
    VOXTRA_HANDLER(WorldBuilder1Click), VOXTRA_HANDLER(TerrainBuilder1Click),
    VOXTRA_HANDLER(WorldTextEditor1Click), VOXTRA_HANDLER(WorldViewer1Click),
    VOXTRA_HANDLER(Howtogetalicense1Click), VOXTRA_HANDLER(WhatIwillget1Click),
    VOXTRA_HANDLER(Webaddresses1Click), VOXTRA_HANDLER(GettingStarted1Click),
    VOXTRA_HANDLER(About1Click),
    VOXTRA_HANDLER(Button1Click), VOXTRA_HANDLER(Button2Click), VOXTRA_HANDLER(Button3Click),
    VOXTRA_HANDLER(Button4Click), VOXTRA_HANDLER(Button5Click), VOXTRA_HANDLER(Button6Click),
    VOXTRA_HANDLER(Button7Click), VOXTRA_HANDLER(Button8Click), VOXTRA_HANDLER(Button9Click),
    VOXTRA_HANDLER(Button10Click), VOXTRA_HANDLER(Button11Click), VOXTRA_HANDLER(Button12Click),
    VOXTRA_HANDLER(Button13Click),
};
// clang-format on
#undef VOXTRA_HANDLER

Handler findHandler(const QString &name)
{
    for (const HandlerRow &row : handlerRows)
        if (name == QLatin1String(row.name))
            return row.handler;
    qFatal("no handler %s", qPrintable(name));
}

template <class T> void bind(QObject *root, T *&member, const char *name)
{
    member = root->findChild<T *>(QLatin1String(name));
    if (!member)
        qFatal("control %s missing", name);
}

QString pageText(const char *box)
{
    QFile file(QStringLiteral(":/text/%1.txt").arg(QLatin1String(box)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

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
    for (QAction *a : level)
        captions << a->property("caption").toString();
    const QList<QChar> keys = menu::accessKeys(captions);
    for (qsizetype i = 0; i < keys.size(); ++i)
        level[i]->setText(menu::markAccessKey(captions[i], keys[i]));
}

bool canTakeFocus(QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
}

} // namespace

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

    buildMenu();
    buildControls();
    bindMembers();
    bindHandlers();
    // The client area is 642 x 490 below the menu bar.
    setSingleFixedFrame(this, QSize(642, 490 + menuBar()->sizeHint().height()));

    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { updateArming(now); });
    PageControl1->tabBar()->setFocus(Qt::OtherFocusReason);
    updateArming(PageControl1->tabBar());
}

TForm3::~TForm3()
{
    qApp->removeEventFilter(this);
    // ~QWidget hides the window, which moves the focus and emits focusChanged
    // when this object is no longer a TForm3; the handler must not run then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TForm3::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *list = nullptr;
    for (const menu::Item &item : menu::mainMenu()) {
        const QString name = QLatin1String(item.name);
        const QString caption = QString::fromLatin1(item.caption);
        if (!*item.bar) {
            list = bar->addMenu(caption);
            list->setObjectName(name);
            list->menuAction()->setObjectName(name);
            list->menuAction()->setProperty("caption", caption);
            connect(list, &QMenu::aboutToShow, list, [list] { assignAccessKeys(list->actions()); });
        } else {
            QAction *action = list->addAction(caption);
            action->setObjectName(name);
            action->setProperty("caption", caption);
        }
    }
    assignAccessKeys(bar->actions());
    for (QAction *a : bar->actions())
        assignAccessKeys(a->menu()->actions());
}

void TForm3::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(642, 490);
    setCentralWidget(client);

    QHash<QString, QWidget *> made;
    made.insert(QString(), client);
    // Focus order, page by page: each container's controls by their focus
    // place, a nested page control followed by its pages.
    QHash<QString, QList<std::pair<int, QWidget *>>> focusables;

    for (const layout::Row &row : layout::mainWindow()) {
        QWidget *parent = made.value(QLatin1String(row.page));
        Q_ASSERT(parent);
        const QString name = QLatin1String(row.name);
        const QString text = QString::fromUtf8(row.text);
        const QRect rect(row.left, row.top, row.width, row.height);
        QWidget *focusable = nullptr;
        QWidget *control = nullptr;

        switch (row.kind) {
        case layout::Kind::PageControl: {
            auto *tabs = new QTabWidget(parent);
            tabs->setUsesScrollButtons(true);
            tabs->setElideMode(Qt::ElideNone);
            tabs->setDocumentMode(false);
            tabs->tabBar()->setExpanding(false);
            tabs->tabBar()->setDrawBase(true);
            // The strip takes the focus, also on a click on a tab; the notebook
            // around it takes none, else Tab would meet it again after the
            // last control. (The notebook's policy passes on to its strip, so
            // it is set first.)
            tabs->setFocusPolicy(Qt::NoFocus);
            tabs->tabBar()->setFocusPolicy(Qt::StrongFocus);
            // The strip's scroll arrows are for the mouse; Tab skips them.
            for (QToolButton *arrow : tabs->tabBar()->findChildren<QToolButton *>())
                arrow->setFocusPolicy(Qt::NoFocus);
            tabs->setGeometry(rect);
            control = tabs;
            focusable = tabs->tabBar();
            break;
        }
        case layout::Kind::TabSheet: {
            auto *page = new QWidget;
            page->setObjectName(name);
            qobject_cast<QTabWidget *>(parent)->addTab(page, text);
            made.insert(name, page);
            continue;
        }
        case layout::Kind::StatusBar: {
            auto *bar = new QStatusBar(parent);
            bar->setSizeGripEnabled(false);
            bar->setFont(QApplication::font("QStatusBar"));
            bar->showMessage(text);
            bar->setGeometry(rect);
            control = bar;
            break;
        }
        case layout::Kind::TextBox:
        case layout::Kind::FramedText: {
            QWidget *host = parent;
            QRect boxRect = rect;
            const char *boxName = row.name;
            if (row.kind == layout::Kind::FramedText) {
                auto *panel = new QFrame(parent);
                panel->setObjectName(name);
                panel->setFrameShape(QFrame::NoFrame);
                panel->setGeometry(rect);
                host = panel;
                boxRect = QRect(QPoint(0, 0), rect.size());
                boxName = row.inner;
            }
            auto *box = new QTextEdit(host);
            box->setObjectName(QLatin1String(boxName));
            style::applyPageTextBox(
                box, {!(row.flags & layout::NoWordWrap), bool(row.flags & layout::KeepSelection)});
            style::setPageText(box, pageText(boxName));
            box->setGeometry(boxRect);
            if (row.kind == layout::Kind::FramedText)
                made.insert(QLatin1String(boxName), box);
            control = row.kind == layout::Kind::FramedText ? host : box;
            focusable = box;
            break;
        }
        case layout::Kind::Picture: {
            auto *image = new TImage(parent);
            image->setPicture(picture::builtInPicture(text));
            image->setGeometry(rect);
            control = image;
            break;
        }
        case layout::Kind::Chooser: {
            auto *box = new QComboBox(parent);
            style::applyScreenshotChooser(box, text,
                                          QString::fromUtf8(row.inner).split(QLatin1Char('|')));
            box->setGeometry(rect);
            control = box;
            focusable = box;
            break;
        }
        case layout::Kind::Button: {
            auto *button = new QPushButton(text, parent);
            style::applyPageButton(button, row.flags & layout::WindowTextCaption);
            button->setProperty("handler", QString::fromLatin1(row.inner));
            button->setGeometry(rect);
            m_buttons.append(button);
            control = button;
            focusable = button;
            break;
        }
        }
        control->setObjectName(name);
        made.insert(name, control);
        if (focusable && row.focus >= 0)
            focusables[QLatin1String(row.page)].append({row.focus, focusable});
    }

    // Chain the focus order: tree order, nested notebooks before their pages.
    QList<QWidget *> chain;
    std::function<void(const QString &)> walk = [&](const QString &container) {
        auto controls = focusables.value(container);
        std::stable_sort(controls.begin(), controls.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &entry : controls) {
            chain.append(entry.second);
            if (auto *bar = qobject_cast<QTabBar *>(entry.second)) {
                auto *tabs = qobject_cast<QTabWidget *>(bar->parentWidget());
                for (int i = 0; i < tabs->count(); ++i)
                    walk(tabs->widget(i)->objectName());
            }
        }
    };
    walk(QString());
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    m_focusChain = chain;
}

void TForm3::bindMembers()
{
    bind(this, PageControl1, "PageControl1");
    bind(this, TabSheet1, "TabSheet1");
    bind(this, Image1, "Image1");
    bind(this, RichEdit1, "RichEdit1");
    bind(this, ComboBox1, "ComboBox1");
    bind(this, Button1, "Button1");
    bind(this, TabSheet2, "TabSheet2");
    bind(this, Image7, "Image7");
    bind(this, RichEdit15, "RichEdit15");
    bind(this, Button4, "Button4");
    bind(this, TabSheet3, "TabSheet3");
    bind(this, PageControl2, "PageControl2");
    bind(this, TabSheet8, "TabSheet8");
    bind(this, Image2, "Image2");
    bind(this, Image3, "Image3");
    bind(this, Panel7, "Panel7");
    bind(this, RichEdit7, "RichEdit7");
    bind(this, ComboBox2, "ComboBox2");
    bind(this, Button2, "Button2");
    bind(this, Button12, "Button12");
    bind(this, TabSheet13, "TabSheet13");
    bind(this, Image4, "Image4");
    bind(this, Image5, "Image5");
    bind(this, Panel8, "Panel8");
    bind(this, RichEdit8, "RichEdit8");
    bind(this, ComboBox3, "ComboBox3");
    bind(this, Button3, "Button3");
    bind(this, Button13, "Button13");
    bind(this, TabSheet14, "TabSheet14");
    bind(this, RichEdit28, "RichEdit28");
    bind(this, TabSheet15, "TabSheet15");
    bind(this, RichEdit9, "RichEdit9");
    bind(this, TabSheet4, "TabSheet4");
    bind(this, RichEdit2, "RichEdit2");
    bind(this, TabSheet5, "TabSheet5");
    bind(this, PageControl3, "PageControl3");
    bind(this, TabSheet17, "TabSheet17");
    bind(this, RichEdit29, "RichEdit29");
    bind(this, TabSheet18, "TabSheet18");
    bind(this, RichEdit11, "RichEdit11");
    bind(this, TabSheet19, "TabSheet19");
    bind(this, RichEdit12, "RichEdit12");
    bind(this, TabSheet20, "TabSheet20");
    bind(this, RichEdit13, "RichEdit13");
    bind(this, TabSheet6, "TabSheet6");
    bind(this, PageControl5, "PageControl5");
    bind(this, TabSheet27, "TabSheet27");
    bind(this, Image15, "Image15");
    bind(this, Panel20, "Panel20");
    bind(this, RichEdit20, "RichEdit20");
    bind(this, Button5, "Button5");
    bind(this, TabSheet28, "TabSheet28");
    bind(this, Image16, "Image16");
    bind(this, Panel21, "Panel21");
    bind(this, RichEdit21, "RichEdit21");
    bind(this, Button6, "Button6");
    bind(this, TabSheet29, "TabSheet29");
    bind(this, Image17, "Image17");
    bind(this, Panel22, "Panel22");
    bind(this, RichEdit22, "RichEdit22");
    bind(this, Button7, "Button7");
    bind(this, TabSheet30, "TabSheet30");
    bind(this, Image18, "Image18");
    bind(this, Panel23, "Panel23");
    bind(this, RichEdit23, "RichEdit23");
    bind(this, Button8, "Button8");
    bind(this, TabSheet31, "TabSheet31");
    bind(this, Image19, "Image19");
    bind(this, Panel24, "Panel24");
    bind(this, RichEdit24, "RichEdit24");
    bind(this, Button9, "Button9");
    bind(this, TabSheet32, "TabSheet32");
    bind(this, RichEdit3, "RichEdit3");
    bind(this, TabSheet33, "TabSheet33");
    bind(this, RichEdit16, "RichEdit16");
    bind(this, TabSheet34, "TabSheet34");
    bind(this, Image22, "Image22");
    bind(this, Panel27, "Panel27");
    bind(this, RichEdit27, "RichEdit27");
    bind(this, Button10, "Button10");
    bind(this, TabSheet35, "TabSheet35");
    bind(this, RichEdit17, "RichEdit17");
    bind(this, TabSheet36, "TabSheet36");
    bind(this, RichEdit18, "RichEdit18");
    bind(this, TabSheet37, "TabSheet37");
    bind(this, Image25, "Image25");
    bind(this, Panel30, "Panel30");
    bind(this, RichEdit30, "RichEdit30");
    bind(this, Button11, "Button11");
    bind(this, TabSheet38, "TabSheet38");
    bind(this, RichEdit19, "RichEdit19");
    bind(this, TabSheet39, "TabSheet39");
    bind(this, RichEdit25, "RichEdit25");
    bind(this, TabSheet40, "TabSheet40");
    bind(this, RichEdit26, "RichEdit26");
    bind(this, TabSheet7, "TabSheet7");
    bind(this, RichEdit6, "RichEdit6");
    bind(this, TabSheet9, "TabSheet9");
    bind(this, RichEdit4, "RichEdit4");
    bind(this, TabSheet10, "TabSheet10");
    bind(this, RichEdit5, "RichEdit5");
    bind(this, TabSheet11, "TabSheet11");
    bind(this, RichEdit10, "RichEdit10");
    bind(this, StatusBar1, "StatusBar1");
    bind(this, MainMenu1, "MainMenu1");
    bind(this, File1, "File1");
    bind(this, Demos1, "Demos1");
    bind(this, EngineAPIs1, "EngineAPIs1");
    bind(this, Tools1, "Tools1");
    bind(this, License1, "License1");
    bind(this, Help1, "Help1");
    bind(this, ProgrammingBook1, "ProgrammingBook1");
    bind(this, SDKforVisualC1, "SDKforVisualC1");
    bind(this, ApiforDelphi1, "ApiforDelphi1");
    bind(this, APIsforOtherCompilers1, "APIsforOtherCompilers1");
    bind(this, Exit1, "Exit1");
    bind(this, DemoswithSource1, "DemoswithSource1");
    bind(this, DemosintoSDKs1, "DemosintoSDKs1");
    bind(this, DownloadotherDemos1, "DownloadotherDemos1");
    bind(this, EngineAPI1, "EngineAPI1");
    bind(this, CameraAPI1, "CameraAPI1");
    bind(this, ObjectAPI1, "ObjectAPI1");
    bind(this, GroupAPI1, "GroupAPI1");
    bind(this, ThePolygonAPI1, "ThePolygonAPI1");
    bind(this, ThePointAPI1, "ThePointAPI1");
    bind(this, TheTrackAPI1, "TheTrackAPI1");
    bind(this, TheBitmapAPI1, "TheBitmapAPI1");
    bind(this, TheMathAPI1, "TheMathAPI1");
    bind(this, TheUtilitiesAPI1, "TheUtilitiesAPI1");
    bind(this, TheAnimationAPI1, "TheAnimationAPI1");
    bind(this, The3DCardAPI1, "The3DCardAPI1");
    bind(this, TheProfilerAPI1, "TheProfilerAPI1");
    bind(this, TheBackgroundAPI1, "TheBackgroundAPI1");
    bind(this, WorldBuilder1, "WorldBuilder1");
    bind(this, TerrainBuilder1, "TerrainBuilder1");
    bind(this, WorldTextEditor1, "WorldTextEditor1");
    bind(this, WorldViewer1, "WorldViewer1");
    bind(this, Howtogetalicense1, "Howtogetalicense1");
    bind(this, WhatIwillget1, "WhatIwillget1");
    bind(this, Webaddresses1, "Webaddresses1");
    bind(this, GettingStarted1, "GettingStarted1");
    bind(this, About1, "About1");
}

void TForm3::bindHandlers()
{
    for (QAction *bar : MainMenu1->actions())
        for (QAction *item : bar->menu()->actions()) {
            const Handler handler = findHandler(item->objectName() + QStringLiteral("Click"));
            connect(item, &QAction::triggered, this,
                    [this, handler, item] { guarded([&] { (this->*handler)(item); }); });
        }
    for (QPushButton *button : std::as_const(m_buttons)) {
        const Handler handler = findHandler(button->property("handler").toString());
        connect(button, &QPushButton::clicked, this,
                [this, handler, button] { guarded([&] { (this->*handler)(button); }); });
    }
}

// --- page selection ----------------------------------------------------------

void TForm3::changepage(int n)
{
    const auto numbers = layout::pageNumbers();
    if (n < 0 || std::size_t(n) >= numbers.size())
        return;
    selectpage(PageControl1->findChild<QWidget *>(QLatin1String(numbers[std::size_t(n)])));
}

void TForm3::selectpage(QWidget *page)
{
    QTabWidget *tabs = owningPageControl(page);
    if (!tabs)
        return;
    const int index = tabs->indexOf(page);
    if (index < 0 || index == tabs->currentIndex())
        return;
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
    page->setFocus(Qt::TabFocusReason);
}

// --- keyboard -------------------------------------------------------------------

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Look at each key once, as it reaches the focused control of this window.
    QWidget *focus = QApplication::focusWidget();
    if (!widget || widget->window() != this || (focus ? widget != focus : widget != this))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;

    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        if (!focus || !(focus == PageControl1->tabBar() || PageControl1->isAncestorOf(focus)))
            return false;
        // Ctrl+Tab always turns the top-level pages, whichever notebook has
        // the focus.
        const bool back = key->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        const int count = PageControl1->count();
        const int next = (PageControl1->currentIndex() + (back ? count - 1 : 1)) % count;
        guarded([&] { selectpage(PageControl1->widget(next)); });
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Shift, Ctrl or Alt with Enter presses no button (a focused default
        // button would otherwise take it as a click).
        if (modifiers != Qt::NoModifier)
            return !qobject_cast<QTextEdit *>(focus);
        return handleEnter(key);
    }
    return false;
}

bool TForm3::handleEnter(QKeyEvent *)
{
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QTextEdit *>(focus))
        return false; // the text box takes it itself
    auto *focusedButton = qobject_cast<QPushButton *>(focus);
    for (QPushButton *button : std::as_const(m_buttons)) {
        const bool armed = focusedButton ? button == focusedButton : button->isDefault();
        if (armed && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return true;
}

void TForm3::updateArming(QWidget *focus)
{
    if (focus && focus->window() != this)
        return;
    auto *focusedButton = qobject_cast<QPushButton *>(focus);
    if (focusedButton && !m_buttons.contains(focusedButton))
        focusedButton = nullptr;
    for (QPushButton *button : std::as_const(m_buttons))
        button->setDefault(!focusedButton || button == focusedButton);
}

// --- window events ----------------------------------------------------------------

void TForm3::FormShow(QObject *)
{
    centreWindow(this);
}

void TForm3::FormClose(QObject *)
{
    if (Application)
        Application->Terminate();
    else
        QCoreApplication::exit(0);
}

void TForm3::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        guarded([this] { FormShow(this); });
    QMainWindow::showEvent(event);
}

void TForm3::closeEvent(QCloseEvent *event)
{
    guarded([this] { FormClose(this); });
    event->accept();
}

// --- commands ---------------------------------------------------------------------

void TForm3::ProgrammingBook1Click(QObject *)
{
    opendocument(QLatin1String(documents::ProgrammingBook));
}
void TForm3::SDKforVisualC1Click(QObject *)
{
    opendocument(QLatin1String(documents::ApiHeader));
}
void TForm3::ApiforDelphi1Click(QObject *)
{
    opendocument(QLatin1String(documents::ApiUnit));
}
void TForm3::APIsforOtherCompilers1Click(QObject *)
{
    changepage(3);
}
void TForm3::Exit1Click(QObject *)
{
    FormClose(this);
}
void TForm3::DemoswithSource1Click(QObject *)
{
    changepage(2);
}
void TForm3::DemosintoSDKs1Click(QObject *)
{
    changepage(2);
    selectpage(TabSheet14);
}
void TForm3::DownloadotherDemos1Click(QObject *)
{
    changepage(2);
    selectpage(TabSheet15);
}
void TForm3::EngineAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet27);
}
void TForm3::CameraAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet28);
}
void TForm3::ObjectAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet29);
}
void TForm3::GroupAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet30);
}
void TForm3::ThePolygonAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet31);
}
void TForm3::ThePointAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet32);
}
void TForm3::TheTrackAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet33);
}
void TForm3::TheBitmapAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet34);
}
void TForm3::TheMathAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet35);
}
void TForm3::TheUtilitiesAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet36);
}
void TForm3::TheAnimationAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet37);
}
void TForm3::The3DCardAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet38);
}
void TForm3::TheProfilerAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet39);
}
void TForm3::TheBackgroundAPI1Click(QObject *)
{
    changepage(6);
    selectpage(TabSheet40);
}
void TForm3::WorldBuilder1Click(QObject *)
{
    changepage(4);
    selectpage(TabSheet17);
}
void TForm3::TerrainBuilder1Click(QObject *)
{
    changepage(4);
    selectpage(TabSheet18);
}
void TForm3::WorldTextEditor1Click(QObject *)
{
    changepage(4);
    selectpage(TabSheet19);
}
void TForm3::WorldViewer1Click(QObject *)
{
    changepage(4);
    selectpage(TabSheet20);
}
void TForm3::Howtogetalicense1Click(QObject *)
{
    changepage(7);
}
void TForm3::WhatIwillget1Click(QObject *)
{
    changepage(8);
}
void TForm3::Webaddresses1Click(QObject *)
{
    changepage(9);
}
void TForm3::GettingStarted1Click(QObject *)
{
    changepage(5);
}
void TForm3::About1Click(QObject *)
{
    TApplication::ShowWindow(About);
}

void TForm3::Button1Click(QObject *)
{
    requestScreenshot(IntroScreenshots, ComboBox1->currentIndex());
}
void TForm3::Button2Click(QObject *)
{
    launchdemo(QStringLiteral("\\demos\\vquake3\\exe\\"), QStringLiteral("quake_step4"));
}
void TForm3::Button3Click(QObject *)
{
    launchdemo(QStringLiteral("\\demos\\mirror\\"), QStringLiteral("mirrorv"));
}
void TForm3::Button4Click(QObject *)
{
    opendocument(QLatin1String(documents::ProgrammingBook));
}
void TForm3::Button5Click(QObject *)
{
    opendocument(QLatin1String(documents::ProgrammingBook));
}
void TForm3::Button6Click(QObject *)
{
    opendocument(QLatin1String(documents::ProgrammingBook));
}
void TForm3::Button7Click(QObject *)
{
    opendocument(QLatin1String(documents::ProgrammingBook));
}
void TForm3::Button8Click(QObject *)
{
    opendocument(QLatin1String(documents::ProgrammingBook));
}
void TForm3::Button9Click(QObject *)
{
    opendocument(QLatin1String(documents::ProgrammingBook));
}
void TForm3::Button10Click(QObject *)
{
    opendocument(QLatin1String(documents::ProgrammingBook));
}
void TForm3::Button11Click(QObject *)
{
    opendocument(QLatin1String(documents::ProgrammingBook));
}
void TForm3::Button12Click(QObject *)
{
    requestScreenshot(Quake3Screenshots, ComboBox2->currentIndex());
}
void TForm3::Button13Click(QObject *)
{
    requestScreenshot(MirrorScreenshots, ComboBox3->currentIndex());
}
