// The viewer window: shows one screenshot stretched to 700 x 500.
#pragma once

#include <QWidget>

class TImage;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    // Replaces the picture of Image1 by the picture in the file at path (used
    // as given, relative to the working directory). Throws Failure; on failure
    // Image1 keeps its previous picture. Does not show the window.
    void loadimage(const QString &path);

    void FormShow(QObject *Sender);

    TImage *Image1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// The one viewer of the program; created hidden at start.
extern TForm2 *Form2;
