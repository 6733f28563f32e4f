// The About dialog: the products of the package and their copyright notices.
#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

class TAbout : public QWidget {
    Q_OBJECT
public:
    explicit TAbout(QWidget *parent = nullptr);

    void FormShow(QObject *Sender);
    void OKBtnClick(QObject *Sender);

    QPushButton *OKBtn = nullptr;
    QTextEdit *RichEdit1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shownBefore = false;
};

// The one About dialog of the program; created hidden at start.
extern TAbout *About;
