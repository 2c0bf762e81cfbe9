#pragma once

#include "soak_random.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class QDialog;
class QTabWidget;
class QTimer;

namespace velt {

class TFormBrnMain;

// The bench operator on a seeded random schedule: switches tabs, writes parameters and the
// clock on the Setup tab, runs the GSM checks, reads the archives, opens the Test tab, lets
// the board go, opens dialogs from the menu. Every modal dialog that opens, its own or the
// window's, is answered (rejected) at once and counted.
class ScriptedOperator : public QObject {
public:
    ScriptedOperator(TFormBrnMain& window, uint32_t seed);

    void Start();
    void Stop();

    uint64_t Total() const { return Sum(Counts); }
    const KindCounts& ByKind() const { return Counts; }
    uint64_t Dialogs() const { return DialogsAnswered; }
    uint64_t ErrorDialogs() const { return ErrorDialogsAnswered; }
    // True once every action has been done (or tried) once.
    bool WarmedUp() const;

private:
    void Act();
    bool Do(int kind);
    bool TryAction(int kind);
    bool SwitchTab();
    bool WriteParameter();
    bool Click(QWidget* page, QWidget* button);
    // A control of the window by its object name.
    template <typename T> T* Part(const QString& name) const;
    QTabWidget* Tabs() const;
    void AnswerDialog();
    int Uniform(int low, int high) { return velt::Uniform(Random, low, high); }

    TFormBrnMain& Window;
    std::mt19937 Random;
    QTimer* ActionTimer;
    QTimer* DialogTimer;
    QPointer<QDialog> LastDialog;
    KindCounts Counts;
    uint64_t DialogsAnswered = 0;
    uint64_t ErrorDialogsAnswered = 0;
    int WarmUpActions = 0;
};

} // namespace velt
