// The tutorial window's keyboard rules: Enter presses the armed Page button,
// Ctrl+Tab turns the top-level pages from anywhere in the notebook.
#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QKeyEvent;
class QPushButton;
class QTabWidget;
class QWidget;

class KeyboardRules : public QObject {
public:
    // Watches the keys that reach window's focused control. selectPage brings
    // a top-level page into view.
    KeyboardRules(QWidget *window, QTabWidget *topPages, QList<QPushButton *> buttons,
                  std::function<void(QWidget *)> selectPage);
    ~KeyboardRules() override;

    // The focused Page button is the armed one; with none focused, every
    // Page button shows the default frame and Enter presses the first shown.
    void updateArming(QWidget *focus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleEnter();

    QWidget *m_window;
    QTabWidget *m_topPages;
    QList<QPushButton *> m_buttons;
    std::function<void(QWidget *)> m_selectPage;
};
