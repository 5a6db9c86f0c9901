#pragma once

#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace testsupport {

// The window's control of that name and type; a missing one ends the test with its name.
template <class T>
T& namedControl(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        throw std::runtime_error(std::string("no control ") + name);
    }
    return *found;
}

} // namespace testsupport
