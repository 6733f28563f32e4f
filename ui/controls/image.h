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
    // Shows a picture built into the program (picture::builtInPicture), read
    // when the control is first drawn or asked for its picture: most of them
    // lie on pages that are not shown at start.
    void setBuiltInPicture(const QString &resourcePath);
    const std::shared_ptr<picture::Picture> &picture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    mutable std::shared_ptr<picture::Picture> m_picture;
    mutable QString m_builtIn; // not read yet
    // The first paint of a picture draws it straight onto the screen, which
    // is all a picture shown once costs. A picture held at the control's
    // device size is drawn straight on every paint; for any other, later
    // paints (uncovering, moving, restoring) copy this scaled copy, made at
    // the screen's pixel ratio on the second paint, however big the picture.
    bool m_paintedOnce = false;
    QPixmap m_scaled;
};
