/*
 * The mask decides both which windows are made and which are deleted, so the globals of windows
 * not asked for stay untouched.
 */
#include "support/windowset.h"

#include "ui/about/Unit2.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

namespace fixture {

namespace {
// Takes the pointer by reference, so that the global itself is cleared.
template <class T> void destroy(T *&window)
{
    delete window;
    window = nullptr;
}
} // namespace

WindowSet::WindowSet(unsigned windows)
    : m_windows(windows)
{
    if (m_windows & Viewer)
        Form2 = new TForm2;
    if (m_windows & Tutorial)
        Form3 = new TForm3;
    if (m_windows & AboutDialog)
        About = new TAbout;
}

WindowSet::~WindowSet()
{
    if (m_windows & AboutDialog)
        destroy(About);
    if (m_windows & Tutorial)
        destroy(Form3);
    if (m_windows & Viewer)
        destroy(Form2);
}

} // namespace fixture
