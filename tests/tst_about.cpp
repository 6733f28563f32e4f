// The About dialog: its frame, controls and text, and how it is shown and
// hidden while the tutorial window stays usable.
#include "support/controls.h"
#include "support/events.h"
#include "support/windowset.h"
#include "ui/about/Unit2.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <optional>

using fixture::control;

namespace {

// Where the centring rule puts the dialog: the middle of the primary screen by
// its outer size, halves truncated.
QPoint centred(QWidget *w)
{
    // On a screen of 1024 × 768 at the origin, an outer size of 387 × 268 gives (637 / 2, 500 / 2)
    // = (318, 250). The outer size includes the frame, so call this once the window has one.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = w->frameGeometry().size();
    return screen.topLeft() +
           QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

void showFromMenu()
{
    // Takes the user's way through the tutorial window's menu action, so Form3 has to exist.
    control<QAction>(Form3, QStringLiteral("About1"))->trigger();
}

} // namespace

// The tutorial window lives through the whole run, while each test, and each row of a data-driven
// one, gets a new About dialog. A test may therefore move the dialog, scroll it or add to its text
// without putting anything back. Tests reach both windows through the program's globals Form3 and
// About, which the window sets fill and clear.
class tst_about : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void frame();
    void controls();
    void text_data();
    void text();
    void firstShowing();
    void showWhileShown();
    void hide_data();
    void hide();
    void keysThatDoNothing_data();
    void keysThatDoNothing();
    void hiddenKeepsItsState();
    void mainWindowStaysUsable();

private:
    // Optional, so that each set is made and destroyed at a chosen moment; the dialog's set goes
    // first, in cleanup, before the tutorial window's.
    std::optional<fixture::WindowSet> m_main, m_about;
    void showAndWait();
};

void tst_about::initTestCase()
{
    // Comes before any window is made, as the tests compare the windows' fonts with the faces that
    // style::installedFace names.
    style::installFontSubstitutions();
    m_main.emplace(fixture::WindowSet::Tutorial);
    Form3->show();
    // If this fails, Qt Test runs none of the tests, which depend on Form3 being there to show the
    // dialog and to take activation from it.
    QVERIFY(QTest::qWaitForWindowActive(Form3));
}

void tst_about::cleanupTestCase()
{
    m_main.reset();
}

void tst_about::init()
{
    m_about.emplace(fixture::WindowSet::AboutDialog);
}

void tst_about::cleanup()
{
    // Runs after a failed test as well, so a dialog left open does not reach the next one.
    m_about.reset();
}

void tst_about::showAndWait()
{
    showFromMenu();
    // No event loop has run since the trigger, so the action itself must show the dialog. A
    // failure here leaves only this helper: the test is marked as failed, but its remaining lines
    // still run.
    QVERIFY(About->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(About));
}

void tst_about::frame()
{
    QCOMPARE(About->objectName(), "About");
    QCOMPARE(About->windowTitle(), "About");
    QVERIFY(About->isWindow());
    QVERIFY(!About->isVisible());
    // Its own top-level window, owned by nobody and never modal.
    QCOMPARE(About->parentWidget(), nullptr);
    QCOMPARE(About->windowModality(), Qt::NonModal);
    const Qt::WindowFlags flags = About->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    // Size, minimum and maximum are all equal, which is what keeps the user from resizing the
    // dialog.
    QCOMPARE(About->size(), QSize(387, 268));
    QCOMPARE(About->minimumSize(), QSize(387, 268));
    QCOMPARE(About->maximumSize(), QSize(387, 268));

    QCOMPARE(About->palette().color(QPalette::Window),
             style::systemColour(style::SystemColour::BtnFace));
    // The button is checked beside the dialog because it has to end up with the same font.
    for (const QFont &font : {About->font(), About->OKBtn->font()}) {
        QCOMPARE(font.family(), style::installedFace("MS Sans Serif"));
        QCOMPARE(font.pixelSize(), 11);
        QCOMPARE(font.weight(), QFont::Normal);
    }
}

void tst_about::controls()
{
    QPushButton *ok = control<QPushButton>(About, "OKBtn");
    QTextEdit *box = control<QTextEdit>(About, "RichEdit1");
    // Stops here if either control is missing, before the lines below dereference them.
    QVERIFY(ok && box);
    QCOMPARE(ok, About->OKBtn);
    QCOMPARE(box, About->RichEdit1);
    QCOMPARE(ok->parentWidget(), About);
    QCOMPARE(box->parentWidget(), About);
    // Within the 387 × 268 dialog the text box ends at y = 225 and the button starts at 236, so
    // they do not overlap.
    QCOMPARE(ok->geometry(), QRect(303, 236, 75, 25));
    QCOMPARE(box->geometry(), QRect(8, 8, 369, 217));

    // Created in this order; the focus goes OK, text box, and round again.
    QCOMPARE(About->children().indexOf(ok) < About->children().indexOf(box), true);
    QCOMPARE(ok->nextInFocusChain(), box);
    // The chain also holds widgets that Tab passes over, so the walk skips those. It is a ring, so
    // the loop ends at the button at the latest; any other Tab stop on the way ends it sooner and
    // fails the comparison.
    QWidget *after = box->nextInFocusChain();
    while (after != ok && !(after->focusPolicy() & Qt::TabFocus))
        after = after->nextInFocusChain();
    QCOMPARE(after, ok);

    QCOMPARE(ok->text(), "OK");
    QVERIFY(ok->isDefault());

    // The page text box style, without word wrap and with the selection kept
    // visible.
    QVERIFY(box->isReadOnly());
    QVERIFY(!(box->textInteractionFlags() & Qt::TextEditable));
    QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
    QCOMPARE(box->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(box->frameShadow(), QFrame::Sunken);
    QCOMPARE(box->font().family(), style::installedFace("Arial"));
    QCOMPARE(box->font().pixelSize(), 13);
    QCOMPARE(box->font().weight(), QFont::Bold);
    const QColor grey = style::systemColour(style::SystemColour::GrayText);
    // Both groups are checked so that the box keeps its colours when the dialog loses activation.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        QCOMPARE(box->palette().color(group, QPalette::Base), grey);
        QCOMPARE(box->palette().color(group, QPalette::Text), QColor(Qt::black));
    }
    // A highlight in the background's grey would make the selection disappear while the dialog is
    // inactive.
    QVERIFY(box->palette().color(QPalette::Inactive, QPalette::Highlight) != grey);
}

void tst_about::text_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("pattern"); // the whole line, as a regular expression
    // Escaping makes the text literal and anchoring makes it cover the whole line, so the trailing
    // space in "Voxtra 3D Engine - " counts too.
    auto exactly = [](const char *text) {
        return QRegularExpression::anchoredPattern(
            QRegularExpression::escape(QString::fromLatin1(text)));
    };
    QTest::newRow("1 title") << 1 << exactly("About");
    // An empty pattern stands for a line that must be blank.
    QTest::newRow("2 blank") << 2 << QString();
    QTest::newRow("3 engine") << 3 << exactly("Voxtra 3D Engine - ");
    // The notices are checked by shape: here two years, then something that does not start with a
    // space.
    QTest::newRow("4 engine notice, years") << 4 << "^Copyright \\(c\\) \\d{4}-\\d{4} \\S.*$";
    QTest::newRow("5 blank") << 5 << QString();
    QTest::newRow("6 tutorial") << 6 << exactly("Voxtra 3D Engine Tutorial - ");
    // One year, and no other digit up to the end of the line.
    QTest::newRow("7 tutorial notice, one year") << 7 << "^Copyright \\(c\\) \\d{4} [^\\d]+$";
    QTest::newRow("8 blank") << 8 << QString();
    QTest::newRow("9 tools") << 9 << exactly("Voxtra World Builder, Voxtra Terrain Builder, ");
    QTest::newRow("10 tools") << 10 << exactly("Voxtra World Text Editor, Voxtra World Viewer - ");
    QTest::newRow("11 tools notice, no year") << 11 << "^Copyright \\(c\\) [^\\d]+$";
}

void tst_about::text()
{
    QFETCH(int, line);
    QFETCH(QString, pattern);
    QTextDocument *document = About->RichEdit1->document();
    // Checked in each row, so an added or lost line fails even when the row's own line still
    // matches.
    QCOMPARE(document->blockCount(), 11);
    const QString got = document->findBlockByNumber(line - 1).text();
    // An empty regular expression matches any text, so a blank line needs a comparison of its own.
    if (pattern.isEmpty())
        QCOMPARE(got, QString());
    else
        QVERIFY2(QRegularExpression(pattern).match(got).hasMatch(), qPrintable(got));
}

void tst_about::firstShowing()
{
    QVERIFY(!About->isVisible());
    showAndWait();
    // pos() is the frame's corner, which is why centred() works from the outer size.
    QCOMPARE(About->pos(), centred(About));
    QCOMPARE(QApplication::focusWidget(), About->OKBtn);
    QCOMPARE(About->RichEdit1->verticalScrollBar()->value(), 0);
    QCOMPARE(About->RichEdit1->horizontalScrollBar()->value(), 0);
    for (QScrollBar *bar :
         {About->RichEdit1->verticalScrollBar(), About->RichEdit1->horizontalScrollBar()})
        QVERIFY(bar->isVisible());
}

// Shown again while it is open, it comes to the front where it stands.
void tst_about::showWhileShown()
{
    showAndWait();
    // Away from the centre, so that a second showing that centred the dialog again would be
    // noticed at the end.
    const QPoint moved = centred(About) + QPoint(-120, 70);
    About->move(moved);
    // The window manager may carry out the move later, hence the retry.
    QTRY_COMPARE(About->pos(), moved);
    // Puts the tutorial window in front first; otherwise the dialog would be active already and
    // the second trigger would prove nothing.
    Form3->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    showFromMenu();
    QVERIFY(QTest::qWaitForWindowActive(About));
    QCOMPARE(About->pos(), moved);
}

void tst_about::hide_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK clicked") << "click";
    QTest::newRow("Enter on OK") << "enter";
    QTest::newRow("Space on OK") << "space";
    QTest::newRow("title-bar close") << "close";
}

// Every way of closing only hides it; shown again, it is back in the centre.
void tst_about::hide()
{
    QFETCH(QString, how);
    showAndWait();
    // Becomes null if the dialog is deleted, which the check after closing looks for.
    QPointer<TAbout> dialog = About;
    // Off the centre, so that the last comparison shows that the dialog was centred anew.
    About->move(centred(About) + QPoint(50, -40));
    QPushButton *ok = About->OKBtn;
    if (how == "click") {
        QTest::mouseClick(ok, Qt::LeftButton);
    } else if (how == "enter") {
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
    } else if (how == "space") {
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Space);
    } else {
        QVERIFY(About->close());
    }
    QVERIFY(!About->isVisible());
    // Deferred deletion would otherwise wait for the event loop; forcing it here exposes a dialog
    // that deletes itself on closing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);

    showAndWait();
    QCOMPARE(About->pos(), centred(About));
}

void tst_about::keysThatDoNothing_data()
{
    QTest::addColumn<bool>("inTextBox");
    QTest::addColumn<int>("key");
    QTest::newRow("Escape on OK") << false << int(Qt::Key_Escape);
    QTest::newRow("Escape in the text box") << true << int(Qt::Key_Escape);
    QTest::newRow("Enter in the text box") << true << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in the text box") << true << int(Qt::Key_Enter);
}

void tst_about::keysThatDoNothing()
{
    QFETCH(bool, inTextBox);
    QFETCH(int, key);
    showAndWait();
    // The cast gives both branches a common type, as the two control classes do not convert to
    // each other.
    QWidget *target = inTextBox ? static_cast<QWidget *>(About->RichEdit1) : About->OKBtn;
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // Enter in the text box must neither add a line nor press the default button, so both the text
    // and the visibility are checked.
    const QString before = About->RichEdit1->toPlainText();
    QTest::keyClick(target, Qt::Key(key));
    // A check that nothing happened means something only after the events the key set off have
    // run.
    QVERIFY(fixture::eventsHandled());
    QVERIFY(About->isVisible());
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(About->RichEdit1->toPlainText(), before);
}

// Hidden and shown again, the text box has its scroll position and selection,
// and the control that had the focus has it again.
void tst_about::hiddenKeepsItsState()
{
    QTextEdit *box = About->RichEdit1;
    // Enough text to scroll both ways.
    QTextCursor end(box->document());
    // Twenty lines of more than 60 letters overflow the box in both directions; the dialog is
    // thrown away afterwards, so the text needs no restoring.
    end.movePosition(QTextCursor::End);
    for (int i = 0; i < 20; ++i)
        end.insertText(QStringLiteral("\n%1 ").arg(i) + QString(60, 'w'));
    showAndWait();
    box->setFocus(Qt::MouseFocusReason);
    QTextCursor some(box->document());
    // The first call sets the anchor and the second moves only the position, which selects
    // characters 6 to 25. This comes before the scrolling because setTextCursor may scroll the box
    // to the cursor.
    some.setPosition(6);
    some.setPosition(25, QTextCursor::KeepAnchor);
    box->setTextCursor(some);
    // The scroll ranges follow from the text layout, which may lag behind the insertion.
    QTRY_VERIFY(box->verticalScrollBar()->maximum() > 0);
    QTRY_VERIFY(box->horizontalScrollBar()->maximum() > 0);
    // Halfway, so that a jump to either end would be noticed.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum() / 2);
    const int down = box->verticalScrollBar()->value();
    const int across = box->horizontalScrollBar()->value();

    QVERIFY(About->close());
    // Activation really moves to the other window, so getting the focus back is tested and not
    // just keeping it.
    Form3->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    showAndWait();
    QCOMPARE(box->verticalScrollBar()->value(), down);
    QCOMPARE(box->horizontalScrollBar()->value(), across);
    QCOMPARE(box->textCursor().anchor(), 6);
    QCOMPARE(box->textCursor().position(), 25);
    QTRY_COMPARE(QApplication::focusWidget(), box);
}

void tst_about::mainWindowStaysUsable()
{
    showAndWait();
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QTabBar *tabs = control<QTabWidget>(Form3, "PageControl1")->tabBar();
    // Clicks the fourth tab; a modal dialog would keep the click from Form3 and leave the page
    // unchanged.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    QCOMPARE(control<QTabWidget>(Form3, "PageControl1")->currentIndex(), 3);
    // The menu has to work as well: the action must move on from the page just clicked.
    control<QAction>(Form3, QStringLiteral("Webaddresses1"))->trigger();
    QCOMPARE(control<QTabWidget>(Form3, "PageControl1")->currentWidget(),
             control<QWidget>(Form3, "TabSheet11"));
    QVERIFY(About->isVisible());
}

QTEST_MAIN(tst_about)
#include "tst_about.moc"
