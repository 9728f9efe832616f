#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QWidget;

// A longer hint delay for the whole application: while raised, every control's hint shows only after the mouse has
// rested that long on it. Qt keeps its delay in the style, with no setter, so the hints are held back here instead.
class HintDelay : public QObject {
public:
    explicit HintDelay(QObject* parent = nullptr);
    ~HintDelay() override;

    // Holds back every hint of the application until the mouse has rested on its control for ms milliseconds.
    void raise(int ms);
    // Puts back the application's own delay.
    void restore();
    // True while the delay is raised.
    bool isRaised() const { return raised_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showHeldBack();

    QTimer timer_;
    QPointer<QWidget> widget_;
    QPoint globalPos_;
    int delay_ = 0;
    bool raised_ = false;
    bool releasing_ = false;
};
