#pragma once
// Finding controls by their names, and acting from inside a wait.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vx::test {

template <class T = QWidget> T* Named(QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs the action at the window system's next turn, that is, from inside the wait that follows.
inline void WhenWaiting(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

} // namespace vx::test
