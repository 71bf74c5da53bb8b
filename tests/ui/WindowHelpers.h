#pragma once
// Finding controls by their names, and acting from inside a wait.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

namespace vx::test {

template <class T = QWidget> T* Named(QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The text a label puts on the screen, as the accessibility layer reads it: a label that takes its
// text for markup gives what the markup shows.
inline std::string ShownText(QLabel* label) {
    return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name).toStdString();
}

// Runs the action at the window system's next turn, that is, from inside the wait that follows.
inline void WhenWaiting(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// Runs the action once, at the first turn of the window system at which the condition holds, from
// inside whatever operation gives that turn: what an operator's click at that moment does. A zero
// timer fires once per turn; it is gone before the action runs, so a wait the action opens does
// not fire it again. Give an owner whose end takes the timer along when the condition may never
// hold, so that it does not look at what a finished test has destroyed.
inline void AtTurnWhen(std::function<bool()> condition, std::function<void()> action, QObject* owner = qApp) {
    auto* timer = new QTimer(owner);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, condition = std::move(condition), action = std::move(action)] {
        if (!condition()) return;
        timer->stop();
        timer->deleteLater();
        const std::function<void()> run = action; // the timer, and this copy's source, may go meanwhile
        run();
    });
    timer->start();
}

// Runs the action at the n-th turn of the window system from now (1: the next one).
inline void AtTurn(int n, std::function<void()> action) {
    AtTurnWhen([left = n]() mutable { return --left == 0; }, std::move(action));
}

} // namespace vx::test
