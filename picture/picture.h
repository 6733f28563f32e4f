// Pictures shown by image controls: the screenshots of the viewer and the
// built-in pictures of the pages.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;

namespace picture {

class Picture {
public:
    virtual ~Picture() = default;
    // The picture's size in pixels, known from its header.
    virtual QSize size() const = 0;
    // Draws the picture stretched into target, each target pixel taking the
    // nearest source pixel. A picture that decodes lazily does so on its first
    // draw; a decoding failure is thrown from that draw, once, after whatever
    // was decoded before it has been drawn.
    virtual void draw(QPainter &painter, const QRect &target) = 0;
};

// Loads a picture file by the loader's rules (kind by extension, one read of
// the whole file, header checked); throws Failure with the user's message.
std::unique_ptr<Picture> loadPicture(const QString &path);

// A picture compiled into the program (a Qt resource path), loaded once and
// shared by every control that shows it. It is decoded by the same rules as a
// loaded file, whether or not the start-up kinds are registered yet.
std::shared_ptr<Picture> builtInPicture(const QString &resourcePath);

// Registers the JPEG kinds and measures the screen's colour depth; run once at
// program start, before any window exists. Later calls do nothing.
void registerStartupKinds();

// The screen's colour depth (bits per pixel times planes) that JPEG decoding
// follows: measured once, at start-up or on first use.
int screenDepth();
// Replaces the measured depth; tests use it to reach the 8-bit path.
void setScreenDepth(int bitsPerPixel);

} // namespace picture
