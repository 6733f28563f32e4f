// An installed tutorial, started as its own process and driven from outside as
// a user drives it: clicks at its controls and keys through the X server.
#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace installed {

// Where each named control of the tutorial window is, relative to the
// window's client area: the centre of a control, or of the tab of a tab sheet.
// Measured on a tutorial window of this process, built as the program builds
// it, with each sheet brought into view first; the window is gone afterwards.
QHash<QString, QPoint> placesOf(const QStringList &names);

// Runs a program to its end; its exit code, or -1 when it could not run or did
// not end within deadline milliseconds. Its output goes to *output when given.
int run(const QString &program, const QStringList &arguments, QString *output = nullptr,
        const QString &folder = {}, int deadline = 120000);

class Tutorial {
public:
    // Starts program in folder, with the test's environment plus extra.
    Tutorial(const QString &program, const QString &folder,
             const QHash<QString, QString> &extra = {});
    ~Tutorial();
    Tutorial(const Tutorial &) = delete;
    Tutorial &operator=(const Tutorial &) = delete;

    qint64 pid() const { return m_process.processId(); }
    // Whether the program shows a window of exactly that title.
    bool shows(const QString &title) const;
    // Clicks at a place of the tutorial window, after moving the pointer there.
    bool click(const QString &title, QPoint at) const;
    // Types keys (xdotool's names, "Down", "ctrl+a") into the focused window, as
    // the keyboard does: programs ignore keys sent to one window directly.
    bool key(const QString &title, const QString &keys) const;
    // What the program's window of that title shows, as the X server holds
    // it; null when there is no such window.
    QImage grab(const QString &title) const;
    // Whether that window shows the whole picture of file stretched to area:
    // a picture drawn so is decoded to its end.
    bool showsPicture(const QString &title, QRect area, const QString &file) const;
    // The program's working folder, as the system has it.
    QString workingFolder() const;

private:
    QString windowId(const QString &title) const;
    QProcess m_process;
};

} // namespace installed
