#include "launch/launch.h"

void opendocument(const QString &) {}

void launchdemo(const QString &, const QString &) {}
