#include "ui/about/Unit2.h"

#include "core/application.h"
#include "core/frames.h"
#include "ui/controls/style.h"

#include <QFile>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>

TAbout *About = nullptr;

TAbout::TAbout(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    setDialogFixedFrame(this, QSize(387, 268));
    setFont(style::windowFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::systemColour(style::SystemColour::BtnFace));
    setPalette(pal);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(303, 236, 75, 25);
    OKBtn->setAutoDefault(false);
    OKBtn->setDefault(true); // Enter on the focused button presses it
    OKBtn->setProperty("modalResult", 1);
    connect(OKBtn, &QPushButton::clicked, this, [this] { guarded([this] { OKBtnClick(OKBtn); }); });

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(8, 8, 369, 217);
    style::applyPageTextBox(RichEdit1, {false, true});
    QFile text(QStringLiteral(":/text/About.txt"));
    if (text.open(QIODevice::ReadOnly))
        style::setPageText(RichEdit1, QString::fromUtf8(text.readAll()));

    setTabOrder(OKBtn, RichEdit1);
}

void TAbout::FormShow(QObject *)
{
    centreWindow(this);
}

void TAbout::OKBtnClick(QObject *)
{
    TApplication::HideWindow(About ? About : this);
}

void TAbout::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        guarded([this] { FormShow(this); });
        // The dialog is also declared centred on the screen: on its first
        // showing only, it is centred once more with a negative place
        // raised to 0.
        if (!m_shownBefore)
            centreWindowClamped(this);
        m_shownBefore = true;
    }
    QWidget::showEvent(event);
}
