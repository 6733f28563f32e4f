// Answers the application's error boxes in tests and remembers what they said.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// While it lives, every modal message box that opens is recorded and closed
// with its OK button, as a user would.
class ErrorBoxWatcher : public QObject {
    Q_OBJECT
public:
    explicit ErrorBoxWatcher(QObject *parent = nullptr);
    const QList<ShownBox> &boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

private:
    void poll();
    QTimer m_timer;
    QList<ShownBox> m_boxes;
};
