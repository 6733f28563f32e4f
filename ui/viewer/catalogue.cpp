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
    return QString::fromLatin1(table.items[std::size_t(selectedIndex)].caption) +
           QStringLiteral(", ") + screenshotPath(table, selectedIndex);
}

void requestScreenshot(const ScreenshotTable &table, int selectedIndex)
{
    const QString path = screenshotPath(table, selectedIndex);
    if (path == NoScreenshot)
        return;
    Form2->loadimage(path);
    Form2->Image1->setAccessibleName(screenshotName(table, selectedIndex));
    TApplication::ShowWindow(Form2);
}
