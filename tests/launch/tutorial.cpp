// The tutorial reduced to one request, made from the current directory, after
// which it exits at once: "document SUFFIX" or "demo FOLDER PROGRAM".
#include "launch/launch.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("document"))
        opendocument(args.at(2));
    else if (args.size() == 4 && args.at(1) == QLatin1String("demo"))
        launchdemo(args.at(2), args.at(3));
    else
        return 2;
    return 0;
}
