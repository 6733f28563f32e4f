// The tutorial window: the page tree, its menu and buttons, and the keyboard
// rules that go with them.
#pragma once

#include <QMainWindow>

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class TImage;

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

    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender);

    // Handlers of the menu items and buttons, one each.
    void ProgrammingBook1Click(QObject *Sender);
    void SDKforVisualC1Click(QObject *Sender);
    void ApiforDelphi1Click(QObject *Sender);
    void APIsforOtherCompilers1Click(QObject *Sender);
    void Exit1Click(QObject *Sender);
    void DemoswithSource1Click(QObject *Sender);
    void DemosintoSDKs1Click(QObject *Sender);
    void DownloadotherDemos1Click(QObject *Sender);
    void EngineAPI1Click(QObject *Sender);
    void CameraAPI1Click(QObject *Sender);
    void ObjectAPI1Click(QObject *Sender);
    void GroupAPI1Click(QObject *Sender);
    void ThePolygonAPI1Click(QObject *Sender);
    void ThePointAPI1Click(QObject *Sender);
    void TheTrackAPI1Click(QObject *Sender);
    void TheBitmapAPI1Click(QObject *Sender);
    void TheMathAPI1Click(QObject *Sender);
    void TheUtilitiesAPI1Click(QObject *Sender);
    void TheAnimationAPI1Click(QObject *Sender);
    void The3DCardAPI1Click(QObject *Sender);
    void TheProfilerAPI1Click(QObject *Sender);
    void TheBackgroundAPI1Click(QObject *Sender);
    void WorldBuilder1Click(QObject *Sender);
    void TerrainBuilder1Click(QObject *Sender);
    void WorldTextEditor1Click(QObject *Sender);
    void WorldViewer1Click(QObject *Sender);
    void Howtogetalicense1Click(QObject *Sender);
    void WhatIwillget1Click(QObject *Sender);
    void Webaddresses1Click(QObject *Sender);
    void GettingStarted1Click(QObject *Sender);
    void About1Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button4Click(QObject *Sender);
    void Button5Click(QObject *Sender);
    void Button6Click(QObject *Sender);
    void Button7Click(QObject *Sender);
    void Button8Click(QObject *Sender);
    void Button9Click(QObject *Sender);
    void Button10Click(QObject *Sender);
    void Button11Click(QObject *Sender);
    void Button12Click(QObject *Sender);
    void Button13Click(QObject *Sender);
    // The controls, under their component names.
    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr, *PageControl3 = nullptr,
               *PageControl5 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet8 = nullptr,
            *TabSheet13 = nullptr, *TabSheet14 = nullptr, *TabSheet15 = nullptr,
            *TabSheet4 = nullptr, *TabSheet5 = nullptr, *TabSheet17 = nullptr,
            *TabSheet18 = nullptr, *TabSheet19 = nullptr, *TabSheet20 = nullptr,
            *TabSheet6 = nullptr, *TabSheet27 = nullptr, *TabSheet28 = nullptr,
            *TabSheet29 = nullptr, *TabSheet30 = nullptr, *TabSheet31 = nullptr,
            *TabSheet32 = nullptr, *TabSheet33 = nullptr, *TabSheet34 = nullptr,
            *TabSheet35 = nullptr, *TabSheet36 = nullptr, *TabSheet37 = nullptr,
            *TabSheet38 = nullptr, *TabSheet39 = nullptr, *TabSheet40 = nullptr,
            *TabSheet7 = nullptr, *TabSheet9 = nullptr, *TabSheet10 = nullptr,
            *TabSheet11 = nullptr;
    QFrame *Panel7 = nullptr, *Panel8 = nullptr, *Panel20 = nullptr, *Panel21 = nullptr,
           *Panel22 = nullptr, *Panel23 = nullptr, *Panel24 = nullptr, *Panel27 = nullptr,
           *Panel30 = nullptr;
    QTextEdit *RichEdit1 = nullptr, *RichEdit15 = nullptr, *RichEdit7 = nullptr,
              *RichEdit8 = nullptr, *RichEdit28 = nullptr, *RichEdit9 = nullptr,
              *RichEdit2 = nullptr, *RichEdit29 = nullptr, *RichEdit11 = nullptr,
              *RichEdit12 = nullptr, *RichEdit13 = nullptr, *RichEdit20 = nullptr,
              *RichEdit21 = nullptr, *RichEdit22 = nullptr, *RichEdit23 = nullptr,
              *RichEdit24 = nullptr, *RichEdit3 = nullptr, *RichEdit16 = nullptr,
              *RichEdit27 = nullptr, *RichEdit17 = nullptr, *RichEdit18 = nullptr,
              *RichEdit30 = nullptr, *RichEdit19 = nullptr, *RichEdit25 = nullptr,
              *RichEdit26 = nullptr, *RichEdit6 = nullptr, *RichEdit4 = nullptr,
              *RichEdit5 = nullptr, *RichEdit10 = nullptr;
    TImage *Image1 = nullptr, *Image7 = nullptr, *Image2 = nullptr, *Image3 = nullptr,
           *Image4 = nullptr, *Image5 = nullptr, *Image15 = nullptr, *Image16 = nullptr,
           *Image17 = nullptr, *Image18 = nullptr, *Image19 = nullptr, *Image22 = nullptr,
           *Image25 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr;
    QPushButton *Button1 = nullptr, *Button4 = nullptr, *Button2 = nullptr, *Button12 = nullptr,
                *Button3 = nullptr, *Button13 = nullptr, *Button5 = nullptr, *Button6 = nullptr,
                *Button7 = nullptr, *Button8 = nullptr, *Button9 = nullptr, *Button10 = nullptr,
                *Button11 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr, *Demos1 = nullptr, *EngineAPIs1 = nullptr, *Tools1 = nullptr,
          *License1 = nullptr, *Help1 = nullptr;
    QAction *ProgrammingBook1 = nullptr, *SDKforVisualC1 = nullptr, *ApiforDelphi1 = nullptr,
            *APIsforOtherCompilers1 = nullptr, *Exit1 = nullptr, *DemoswithSource1 = nullptr,
            *DemosintoSDKs1 = nullptr, *DownloadotherDemos1 = nullptr, *EngineAPI1 = nullptr,
            *CameraAPI1 = nullptr, *ObjectAPI1 = nullptr, *GroupAPI1 = nullptr,
            *ThePolygonAPI1 = nullptr, *ThePointAPI1 = nullptr, *TheTrackAPI1 = nullptr,
            *TheBitmapAPI1 = nullptr, *TheMathAPI1 = nullptr, *TheUtilitiesAPI1 = nullptr,
            *TheAnimationAPI1 = nullptr, *The3DCardAPI1 = nullptr, *TheProfilerAPI1 = nullptr,
            *TheBackgroundAPI1 = nullptr, *WorldBuilder1 = nullptr, *TerrainBuilder1 = nullptr,
            *WorldTextEditor1 = nullptr, *WorldViewer1 = nullptr, *Howtogetalicense1 = nullptr,
            *WhatIwillget1 = nullptr, *Webaddresses1 = nullptr, *GettingStarted1 = nullptr,
            *About1 = nullptr;
    // The buttons in declaration order, page by page: the order in which
    // Enter offers itself to them.
    const QList<QPushButton *> &buttons() const { return m_buttons; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void bindMembers();
    void bindHandlers();
    bool handleEnter(QKeyEvent *event);
    void updateArming(QWidget *focus);

    QList<QPushButton *> m_buttons;
    QList<QWidget *> m_focusChain;
};

// The one tutorial window of the program; the main window.
extern TForm3 *Form3;
