#include "ui/viewer/catalogue.h"

#include "core/application.h"
#include "ui/controls/image.h"
#include "ui/viewer/viewer.h"

QString screenshotPath(const ScreenshotTable &table, int selectedIndex)
{
    if (selectedIndex < 0 || std::size_t(selectedIndex) >= table.items.size())
        return NoScreenshot;
    return QString::fromLatin1(table.items[std::size_t(selectedIndex)].file);
}

QString screenshotName(const ScreenshotTable &table, int selectedIndex)
{
    if (selectedIndex < 0 || std::size_t(selectedIndex) >= table.items.size())
        return {};
    return QString::fromLatin1(table.items[std::size_t(selectedIndex)].caption);
}

void requestScreenshot(const ScreenshotTable &table, int selectedIndex)
{
    const QString path = screenshotPath(table, selectedIndex);
    if (path == NoScreenshot)
        return;
    Form2->loadimage(path);
    // A screen reader reads the window's description when the window comes
    // to the front: so it hears which screenshot is shown, as a sighted user
    // sees it.
    const QString name = screenshotName(table, selectedIndex);
    Form2->Image1->setAccessibleName(name);
    Form2->setAccessibleDescription(name);
    TApplication::ShowWindow(Form2);
}
