/*
 * A short repeating timer looks for the active modal message box, records it and then dismisses
 * it, so a test can still read what it said after it is gone.
 */
#include "support/errorboxwatcher.h"

#include <QAbstractButton>
#include <QApplication>

ErrorBoxWatcher::ErrorBoxWatcher(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ErrorBoxWatcher::poll);
    m_timer.start(10);
}

QStringList ErrorBoxWatcher::texts() const
{
    QStringList out;
    for (const ShownBox &b : m_boxes)
        out << b.text;
    return out;
}

void ErrorBoxWatcher::poll()
{
    // A box blocked in exec() runs its own event loop, which still delivers this timer.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    m_boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}
