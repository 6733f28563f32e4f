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
#include <QTabBar>
#include <QTextEdit>

namespace a11y {
namespace {

// The role setRole() gave a widget.
constexpr char roleProperty[] = "voxtraAccessibleRole";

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

void describeMainWindow(QWidget *window)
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

    for (const layout::Row &row : layout::mainWindow()) {
        const QString page = QLatin1String(row.page);
        switch (row.kind) {
        case layout::Kind::TextBox:
        case layout::Kind::FramedText: {
            const char *box = row.kind == layout::Kind::TextBox ? row.name : row.box;
            if (auto *text = window->findChild<QTextEdit *>(QLatin1String(box)))
                text->setAccessibleName(pageName(page));
            break;
        }
        case layout::Kind::Picture:
            if (auto *image = window->findChild<QWidget *>(QLatin1String(row.name)))
                image->setAccessibleName(pictureName(row.picture));
            break;
        case layout::Kind::Chooser:
            if (auto *chooser = window->findChild<QComboBox *>(QLatin1String(row.name)))
                letScreenReadersPick(chooser);
            break;
        default:
            break;
        }
    }
}

} // namespace a11y
