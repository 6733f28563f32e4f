// The tutorial window: the page tree, its menu and buttons, and the keyboard
// rules that go with them. The window builds itself from the layout and menu
// tables; what an item or a button does is the command in its row.
#pragma once

#include "content/command.h"

#include <QMainWindow>

#include <memory>

class KeyboardRules;
class QComboBox;
class QFrame;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class TImage;

// Every control of the window, under its component name: each is a member of
// that name, bound to the control the layout table built. (Menu entries are
// found by their names: findChild<QAction *>("About1").)
// clang-format off
#define VOXTRA_FORM3_CONTROLS(X) \
    X(QTabWidget, PageControl1) \
    X(QWidget, TabSheet1) \
    X(TImage, Image1) \
    X(QTextEdit, RichEdit1) \
    X(QComboBox, ComboBox1) \
    X(QPushButton, Button1) \
    X(QWidget, TabSheet2) \
    X(TImage, Image7) \
    X(QTextEdit, RichEdit15) \
    X(QPushButton, Button4) \
    X(QWidget, TabSheet3) \
    X(QTabWidget, PageControl2) \
    X(QWidget, TabSheet8) \
    X(TImage, Image2) \
    X(TImage, Image3) \
    X(QFrame, Panel7) \
    X(QTextEdit, RichEdit7) \
    X(QComboBox, ComboBox2) \
    X(QPushButton, Button2) \
    X(QPushButton, Button12) \
    X(QWidget, TabSheet13) \
    X(TImage, Image4) \
    X(TImage, Image5) \
    X(QFrame, Panel8) \
    X(QTextEdit, RichEdit8) \
    X(QComboBox, ComboBox3) \
    X(QPushButton, Button3) \
    X(QPushButton, Button13) \
    X(QWidget, TabSheet14) \
    X(QTextEdit, RichEdit28) \
    X(QWidget, TabSheet15) \
    X(QTextEdit, RichEdit9) \
    X(QWidget, TabSheet4) \
    X(QTextEdit, RichEdit2) \
    X(QWidget, TabSheet5) \
    X(QTabWidget, PageControl3) \
    X(QWidget, TabSheet17) \
    X(QTextEdit, RichEdit29) \
    X(QWidget, TabSheet18) \
    X(QTextEdit, RichEdit11) \
    X(QWidget, TabSheet19) \
    X(QTextEdit, RichEdit12) \
    X(QWidget, TabSheet20) \
    X(QTextEdit, RichEdit13) \
    X(QWidget, TabSheet6) \
    X(QTabWidget, PageControl5) \
    X(QWidget, TabSheet27) \
    X(TImage, Image15) \
    X(QFrame, Panel20) \
    X(QTextEdit, RichEdit20) \
    X(QPushButton, Button5) \
    X(QWidget, TabSheet28) \
    X(TImage, Image16) \
    X(QFrame, Panel21) \
    X(QTextEdit, RichEdit21) \
    X(QPushButton, Button6) \
    X(QWidget, TabSheet29) \
    X(TImage, Image17) \
    X(QFrame, Panel22) \
    X(QTextEdit, RichEdit22) \
    X(QPushButton, Button7) \
    X(QWidget, TabSheet30) \
    X(TImage, Image18) \
    X(QFrame, Panel23) \
    X(QTextEdit, RichEdit23) \
    X(QPushButton, Button8) \
    X(QWidget, TabSheet31) \
    X(TImage, Image19) \
    X(QFrame, Panel24) \
    X(QTextEdit, RichEdit24) \
    X(QPushButton, Button9) \
    X(QWidget, TabSheet32) \
    X(QTextEdit, RichEdit3) \
    X(QWidget, TabSheet33) \
    X(QTextEdit, RichEdit16) \
    X(QWidget, TabSheet34) \
    X(TImage, Image22) \
    X(QFrame, Panel27) \
    X(QTextEdit, RichEdit27) \
    X(QPushButton, Button10) \
    X(QWidget, TabSheet35) \
    X(QTextEdit, RichEdit17) \
    X(QWidget, TabSheet36) \
    X(QTextEdit, RichEdit18) \
    X(QWidget, TabSheet37) \
    X(TImage, Image25) \
    X(QFrame, Panel30) \
    X(QTextEdit, RichEdit30) \
    X(QPushButton, Button11) \
    X(QWidget, TabSheet38) \
    X(QTextEdit, RichEdit19) \
    X(QWidget, TabSheet39) \
    X(QTextEdit, RichEdit25) \
    X(QWidget, TabSheet40) \
    X(QTextEdit, RichEdit26) \
    X(QWidget, TabSheet7) \
    X(QTextEdit, RichEdit6) \
    X(QWidget, TabSheet9) \
    X(QTextEdit, RichEdit4) \
    X(QWidget, TabSheet10) \
    X(QTextEdit, RichEdit5) \
    X(QWidget, TabSheet11) \
    X(QTextEdit, RichEdit10) \
    X(QStatusBar, StatusBar1) \
    X(QAction, About1)
// clang-format on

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

#define VOXTRA_MEMBER(type, name) type *name = nullptr;
    VOXTRA_FORM3_CONTROLS(VOXTRA_MEMBER)
#undef VOXTRA_MEMBER

    // The member of that name, or null when there is none.
    QObject *member(QStringView name) const;

    // The buttons in declaration order, page by page: the order in which
    // Enter offers itself to them.
    const QList<QPushButton *> &buttons() const
    {
        return m_buttons;
    }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void bindMembers();
    // Every menu item's and button's target, and every page number; once,
    // as the window is built.
    void checkCommands() const;

    QList<QPushButton *> m_buttons;
    QList<QWidget *> m_focusChain;
    std::unique_ptr<KeyboardRules> m_keyboard;
};

// The one tutorial window of the program; the main window.
extern TForm3 *Form3;

// The command suffix of a document: the word processor and the document's
// path (launch/launch.h).
QString documentSuffix(command::Document document);
