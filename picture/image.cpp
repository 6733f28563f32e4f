#include "picture/image.h"

#include "app/application.h"

#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TImage::setPicture(std::shared_ptr<picture::Picture> picture)
{
    m_picture = std::move(picture);
    m_scaled = QPixmap();
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (!m_picture)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    std::exception_ptr failure;
    if (m_scaled.isNull() || m_scaled.size() != deviceSize ||
        m_scaled.devicePixelRatio() != ratio) {
        // Stretched in device pixels, so that on a high-DPI screen each
        // screen pixel still takes the nearest picture pixel.
        QPixmap scaled(deviceSize);
        scaled.fill(Qt::transparent);
        {
            QPainter painter(&scaled);
            try {
                m_picture->draw(painter, QRect(QPoint(0, 0), deviceSize));
            } catch (...) {
                failure = std::current_exception();
            }
        }
        scaled.setDevicePixelRatio(ratio);
        m_scaled = scaled;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_scaled);
    // No modal box may open inside a paint: the box comes right after it.
    if (failure)
        handleFailureLater(failure);
}
