// The image control: shows one picture stretched to its rectangle.
#pragma once

#include "picture/picture.h"

#include <QPixmap>
#include <QWidget>

#include <memory>

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    // Replaces the picture (releasing the previous one) and repaints.
    void setPicture(std::shared_ptr<picture::Picture> picture);
    const std::shared_ptr<picture::Picture> &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<picture::Picture> m_picture;
    // The picture stretched to the control at the screen's pixel ratio. A
    // picture never changes once drawn, so a repaint only copies this, however
    // big the picture is.
    QPixmap m_scaled;
};
