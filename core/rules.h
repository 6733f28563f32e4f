// The small pieces of arithmetic the shell applies: title, error text, centring.
#pragma once

#include <QString>

// The program file's name without its folder, cut before its first ".", the
// first character kept and the rest in lower case.
QString applicationTitleFor(const QString &programPath);

// The error box text: one "." is added when the text is not empty and its last
// character sorts after ".".
QString errorBoxText(const QString &message);

// Where a window of the given outer extent starts on a screen of the given
// extent: the difference halved, truncated toward zero, never clamped.
constexpr int centredStart(int screenExtent, int windowExtent)
{
    return (screenExtent - windowExtent) / 2; // C++ division truncates toward zero
}
