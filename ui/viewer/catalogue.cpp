#include "ui/viewer/catalogue.h"

#include "core/application.h"
#include "ui/viewer/viewer.h"

namespace {
constexpr const char *introFiles[] = {"bmps\\quake3_1.jpg", "bmps\\mirror_1.jpg"};
constexpr const char *quake3Files[] = {"bmps\\quake3_1.jpg", "bmps\\quake3_2.jpg",
                                       "bmps\\quake3_3.jpg", "bmps\\quake3_4.jpg",
                                       "bmps\\quake3_5.jpg"};
constexpr const char *mirrorFiles[] = {"bmps\\mirror_1.jpg", "bmps\\mirror_2.jpg",
                                       "bmps\\mirror_3.jpg", "bmps\\mirror_4.jpg",
                                       "bmps\\mirror_5.jpg"};
} // namespace

const ScreenshotTable IntroScreenshots{introFiles};
const ScreenshotTable Quake3Screenshots{quake3Files};
const ScreenshotTable MirrorScreenshots{mirrorFiles};

QString screenshotPath(const ScreenshotTable &table, int selectedIndex)
{
    if (selectedIndex < 0 || std::size_t(selectedIndex) >= table.files.size())
        return NoScreenshot;
    return QString::fromLatin1(table.files[std::size_t(selectedIndex)]);
}

void requestScreenshot(const ScreenshotTable &table, int selectedIndex)
{
    const QString path = screenshotPath(table, selectedIndex);
    if (path == NoScreenshot)
        return;
    Form2->loadimage(path);
    TApplication::ShowWindow(Form2);
}
