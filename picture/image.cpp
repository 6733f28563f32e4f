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
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (!m_picture)
        return;
    QPainter painter(this);
    try {
        m_picture->draw(painter, rect());
    } catch (...) {
        // No modal box may open inside a paint.
        handleFailureLater(std::current_exception());
    }
}
