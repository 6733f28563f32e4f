#include "a11y/accessible.h"

#include "a11y/atspiguard.h"
#include "a11y/focusstyle.h"
#include "a11y/tabstrip.h"
#include "content/layout.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace a11y {
namespace {

// The role setRole() gave a widget.
constexpr char roleProperty[] = "voxtraAccessibleRole";

// A notebook's stack of pages shows nothing of its own; Qt's "layered pane",
// unnamed, is read out before every page's text. Its pages are its children
// in their order, as in Qt's own.
class PageStack : public QAccessibleWidget {
public:
    explicit PageStack(QStackedWidget *stack)
        : QAccessibleWidget(stack, QAccessible::Pane)
    {
    }
    QStackedWidget *stack() const { return static_cast<QStackedWidget *>(widget()); }
    int childCount() const override { return stack()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        QWidget *page = stack()->widget(index);
        return page ? QAccessible::queryAccessibleInterface(page) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *page = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        return page ? stack()->indexOf(page) : -1;
    }
};

// Qt asks with each class name of the object in turn, the most derived first.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (const QVariant role = widget->property(roleProperty); role.isValid())
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    if (auto *bar = qobject_cast<QTabBar *>(widget))
        return new TabStripAccessible(bar);
    if (auto *stack = qobject_cast<QStackedWidget *>(widget);
        stack && qobject_cast<QTabWidget *>(stack->parentWidget()))
        return new PageStack(stack);
    // The panel of a framed text box shows nothing of its own; as a QFrame
    // Qt would call it a frame, which screen readers take for a window.
    if (widget->metaObject() == &QFrame::staticMetaObject && !widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

// What each built-in picture shows.
struct PictureName {
    const char *resource;
    const char *name;
};
constexpr PictureName pictureNames[] = {
    {":/pictures/logo.bmp", "Voxtra 3D Engine logo"},
    {":/pictures/bookcover.jpg", "Cover of the Voxtra programming book"},
    {":/pictures/quake3_view1.bmp", "Voxtra Quake 3: a stone arch and a riveted pillar"},
    {":/pictures/quake3_view2.bmp", "Voxtra Quake 3: a frieze of stone skulls over a plank wall"},
    {":/pictures/mirror_view1.bmp", "Mirror: a room with brick walls and pale window frames"},
    {":/pictures/mirror_view2.bmp", "Mirror: a monster truck on a speckled floor"},
};

QString pictureName(const char *resource)
{
    for (const PictureName &row : pictureNames)
        if (qstrcmp(row.resource, resource) == 0)
            return QString::fromUtf8(row.name);
    return {};
}

// What each screenshot chooser chooses.
struct ChooserLabel {
    const char *chooser;
    const char *label;
};
constexpr ChooserLabel chooserLabels[] = {
    {"ComboBox1", "Screenshot of a demo"},
    {"ComboBox2", "Screenshot of Voxtra Quake 3"},
    {"ComboBox3", "Screenshot of Mirror"},
};

QString chooserLabel(const char *chooser)
{
    for (const ChooserLabel &row : chooserLabels)
        if (qstrcmp(row.chooser, chooser) == 0)
            return QString::fromUtf8(row.label);
    return {};
}

// On Linux Qt names a chooser by its text and leaves what it is for to a
// label whose buddy it is. The chooser has none on screen, so it gets one that
// is never shown. Its edit field, which says "focused" with the chooser,
// carries the same name.
void labelChooser(QComboBox *chooser, const QString &text)
{
    if (text.isEmpty())
        return;
    // Unnamed: it is no control of the page.
    auto *label = new QLabel(text, chooser->parentWidget());
    label->setBuddy(chooser);
    label->hide();
    if (QLineEdit *field = chooser->lineEdit())
        field->setAccessibleName(text);
}

// A screen reader picks an item by selecting it in the chooser's list (Qt
// offers that through the list's table and its items' toggle action), but
// Qt 6.4 only highlights it there. While the list is closed no person can
// select in it, so a selection then is a pick: it becomes the chooser's item.
void letScreenReadersPick(QComboBox *chooser)
{
    QAbstractItemView *list = chooser->view();
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, chooser,
                     [chooser, list] {
                         if (list->isVisible())
                             return;
                         const QModelIndexList rows = list->selectionModel()->selectedRows();
                         if (rows.size() == 1 && rows.front().row() != chooser->currentIndex())
                             chooser->setCurrentIndex(rows.front().row());
                     });
}

// Reaching a chooser by Tab, its edit field selects its whole text, and a
// screen reader reads that selection out before it reads the chooser, which
// says the same text once more. While a chooser takes the focus (from its
// focus-in event until the event loop runs again) the accessibility events
// go through passOn(), which leaves that selection unreported and hands every
// other event on as Qt sends it. (Qt updates a table on a change of its model
// before it calls a handler, and again when the event is handed on; no
// chooser's list changes while a chooser takes the focus.)
QPointer<QComboBox> enteringChooser;
bool passing = false;
QAccessible::UpdateHandler handlerBefore = nullptr;

void passOn(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TextSelectionChanged && enteringChooser &&
        event->object() == enteringChooser->lineEdit())
        return;
    if (handlerBefore) {
        handlerBefore(event);
        return;
    }
    // Without a handler Qt hands the event to the accessibility bus itself.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOn);
}

class ChooserEntry : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            enteringChooser = qobject_cast<QComboBox *>(watched);
            if (!passing) {
                passing = true;
                handlerBefore = QAccessible::installUpdateHandler(passOn);
                QMetaObject::invokeMethod(
                    qApp,
                    [] {
                        QAccessible::installUpdateHandler(handlerBefore);
                        passing = false;
                        enteringChooser = nullptr;
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
};

} // namespace

void install()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(factory);
        QApplication::setStyle(new FocusStyle);
    }
    installAtSpiGuard();
}

void setRole(QWidget *widget, QAccessible::Role role)
{
    widget->setProperty(roleProperty, int(role));
}

void describeMainWindow(const QHash<QString, QWidget *> &controls)
{
    // Tab captions by page, and for each page control the page it lies on.
    QHash<QString, QString> captions;
    QHash<QString, QString> container;
    for (const layout::Row &row : layout::mainWindow()) {
        if (row.kind == layout::Kind::TabSheet)
            captions.insert(QLatin1String(row.name), QString::fromUtf8(row.caption));
        container.insert(QLatin1String(row.name), QLatin1String(row.page));
    }
    auto pageName = [&](const QString &page) {
        QString name = captions.value(page);
        const QString outer = container.value(container.value(page));
        if (captions.contains(outer))
            name = captions.value(outer) + QStringLiteral(", ") + name;
        return name;
    };

    auto control = [&controls](const char *name) { return controls.value(QLatin1String(name)); };

    for (const layout::Row &row : layout::mainWindow()) {
        const QString page = QLatin1String(row.page);
        switch (row.kind) {
        case layout::Kind::TextBox:
        case layout::Kind::FramedText: {
            const char *box = row.kind == layout::Kind::TextBox ? row.name : row.box;
            if (auto *text = qobject_cast<QTextEdit *>(control(box)))
                text->setAccessibleName(pageName(page));
            break;
        }
        case layout::Kind::Picture:
            if (QWidget *image = control(row.name))
                image->setAccessibleName(pictureName(row.picture));
            break;
        case layout::Kind::Chooser:
            if (auto *chooser = qobject_cast<QComboBox *>(control(row.name))) {
                letScreenReadersPick(chooser);
                labelChooser(chooser, chooserLabel(row.name));
                chooser->installEventFilter(new ChooserEntry(chooser));
            }
            break;
        default:
            break;
        }
    }
}

} // namespace a11y
