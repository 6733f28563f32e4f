// How the tests reach a window's control: by its component name, the name
// its table row gives it (the object name), in one look-up.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

namespace fixture {

// The control of that name in window, of class T. A test that asks for one
// the window does not have stops there, naming it.
template <class T = QWidget> T *control(const QObject *window, const QString &name)
{
    T *found = window ? window->findChild<T *>(name) : nullptr;
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

template <class T = QWidget, class W>
T *control(const std::unique_ptr<W> &window, const QString &name)
{
    return control<T>(window.get(), name);
}

} // namespace fixture
