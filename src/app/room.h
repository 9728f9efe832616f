#pragma once

#include "appstate.h"
#include "frame.h"

#include <QObject>

class QWidget;

// A room of the window: one feature's widgets, state and handlers in a class of its own. Form1 makes each room with
// the shared state and itself as the frame, gives it its place (a page, the ribbon) and wires its signals; a test
// may make a room alone with a state of its own and a Frame that does nothing.
class Room : public QObject {
protected:
    Room(AppState& state, Frame& frame) : state_(state), frame_(frame), Main(state.Main) {}

    // The parent of the room's dialogs and messages.
    QWidget* window() const { return state_.window; }
    void klang(const QString& fileName) const { state_.klang(fileName); }

    AppState& state_;
    Frame& frame_;
    // The record table.
    RecordTable& Main;
};
