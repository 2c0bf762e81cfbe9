#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

namespace velt {

// Answers every modal dialog shown while it lives: the queued actions in turn, then
// closing it unanswered. Records the texts of their labels, so that a test sees which
// messages appeared (and that none did).
class ModalRecorder {
public:
    ModalRecorder();
    ~ModalRecorder();

    void Then(std::function<void(QDialog*)> action) { Actions.push_back(std::move(action)); }
    const QStringList& Seen() const { return Texts; }

private:
    QTimer Poll;
    std::deque<std::function<void(QDialog*)>> Actions;
    QStringList Texts;
};

} // namespace velt
