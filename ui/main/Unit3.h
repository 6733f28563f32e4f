// The tutorial window: the page tree, its menu and buttons, and the keyboard
// rules that go with them. The window builds itself from the layout and menu
// tables; what an item or a button does is the command in its row.
#pragma once

#include "content/command.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class KeyboardRules;
class QPushButton;
class QTabWidget;

// The window's controls are made from the layout table and the menu table,
// each under its component name as its object name: code finds a control by
// that name (findChild<QPushButton *>("Button12"), findChild<QAction *>("About1")).
// A control's handler (Button12Click, About1Click) is the command in its row,
// run by run().
class TForm3 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    // Brings the top-level page with page number n (0 to 9) into view; any
    // other number does nothing.
    void changepage(int n);
    // Makes page the active page of the page control that owns it.
    void selectpage(QWidget *page);
    // Brings page into view: every page around it, then page itself.
    void showPage(QWidget *page);

    // Runs what a menu item or a button does.
    void run(const command::Command &command);
    // What a command acts on: the page it shows, the chooser whose screenshot
    // it shows; null for a command that names no control. A command that
    // names none of the window's pages or choosers, or does nothing, is a
    // broken table: the program stops with a message naming the row from.
    QWidget *commandTarget(const command::Command &command, const char *from) const;

    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    // Every menu item's and button's target, and every page number; once,
    // as the window is built.
    void checkCommands() const;

    // The window's declared controls by name, as built.
    QHash<QString, QWidget *> m_controls;
    QTabWidget *m_topPages = nullptr; // PageControl1
    // The Page buttons in declaration order, page by page: the order in
    // which Enter offers itself to them.
    QList<QPushButton *> m_buttons;
    QList<QWidget *> m_focusChain;
    std::unique_ptr<KeyboardRules> m_keyboard;
};

// The one tutorial window of the program; the main window.
extern TForm3 *Form3;

// The command suffix of a document: the word processor and the document's
// path (launch/launch.h).
QString documentSuffix(command::Document document);
