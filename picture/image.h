// The image control: shows one picture stretched to its rectangle.
#pragma once

#include "picture/picture.h"

#include <QWidget>

#include <memory>

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    void setPicture(std::shared_ptr<picture::Picture> picture);
    const std::shared_ptr<picture::Picture> &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<picture::Picture> m_picture;
};
