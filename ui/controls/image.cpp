#include "ui/controls/image.h"

#include "a11y/accessible.h"
#include "core/application.h"
#include "picture/jpegpicture.h"

#include <QPainter>

#include <utility>

namespace {

// A JPEG picture decoded straight to its view's size draws it as a plain
// copy; a scaled copy of it would only double the memory.
bool heldAt(const picture::Picture &picture, QSize deviceSize)
{
    const auto *jpeg = dynamic_cast<const picture::JpegPicture *>(&picture);
    return jpeg && !jpeg->viewImage().isNull() && jpeg->viewImage().size() == deviceSize;
}

} // namespace

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    a11y::setRole(this, QAccessible::Graphic);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TImage::setPicture(std::shared_ptr<picture::Picture> picture)
{
    m_builtIn.clear();
    m_picture = std::move(picture);
    m_paintedOnce = false;
    m_scaled = QPixmap();
    update();
}

void TImage::setBuiltInPicture(const QString &resourcePath)
{
    setPicture(nullptr);
    m_builtIn = resourcePath;
}

const std::shared_ptr<picture::Picture> &TImage::picture() const
{
    if (!m_builtIn.isEmpty()) {
        const QString path = std::exchange(m_builtIn, QString());
        m_picture = picture::builtInPicture(path);
    }
    return m_picture;
}

void TImage::paintEvent(QPaintEvent *)
{
    try {
        picture();
    } catch (...) {
        // No modal box may open inside a paint: the box comes right after it.
        handleFailureLater(std::current_exception());
        return;
    }
    if (!m_picture)
        return;
    QPainter painter(this);
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (!m_scaled.isNull() && m_scaled.size() == deviceSize &&
        m_scaled.devicePixelRatio() == ratio) {
        painter.drawPixmap(0, 0, m_scaled);
        return;
    }
    std::exception_ptr failure;
    try {
        if (!m_paintedOnce || heldAt(*m_picture, deviceSize)) {
            m_paintedOnce = true;
            m_scaled = QPixmap();
            m_picture->draw(painter, rect());
        } else {
            // Stretched in device pixels, so that on a high-DPI screen each
            // screen pixel still takes the nearest picture pixel.
            QPixmap scaled(deviceSize);
            scaled.fill(Qt::transparent);
            {
                QPainter scaledPainter(&scaled);
                m_picture->draw(scaledPainter, QRect(QPoint(0, 0), deviceSize));
            }
            scaled.setDevicePixelRatio(ratio);
            m_scaled = scaled;
            painter.drawPixmap(0, 0, m_scaled);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // No modal box may open inside a paint: the box comes right after it.
    if (failure)
        handleFailureLater(failure);
}
