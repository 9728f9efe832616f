#pragma once

#include <QString>
#include <functional>

class QWidget;

// What the window's frame does for its rooms: detach and attach the record table, the status line and progress
// bar, the editor pages, the focus chain and what the editors still hold. Form1 is the frame; the defaults do
// nothing, which is what a room made alone (in a test) gets.
class Frame {
public:
    virtual ~Frame() = default;

    // Detaches the record table from the window before bulk work (nests; see Detached).
    virtual void Abkoppeln() {}
    // Attaches it again and refreshes the status line.
    virtual void Ankoppeln() {}
    // Writes the record position into the status line and clears its activity panel.
    virtual void UpdateStatusBar() {}
    // Shows what long work is doing in the status line's activity panel, drawn at once.
    virtual void showActivity(const QString& text) { (void)text; }
    // A progress callback (done, total) that moves the progress bar, redrawing it sparingly.
    virtual std::function<void(int, int)> progressReporter() { return {}; }

    // Shows an editor page (0..4) and the page shown.
    virtual void showPage(int page) { (void)page; }
    virtual int currentPage() const { return 0; }
    // Shows the current record again in place (fills the editors without moving the cursor).
    virtual void showCurrentRecord() {}

    // The editor that shows a field on the page shown (none when it has none there).
    virtual QWidget* editorOfField(int field) const {
        (void)field;
        return nullptr;
    }
    // Gives the focus to the editor of a field, or to the first editor of the page shown.
    virtual void focusEditorOfField(int field) { (void)field; }
    // Builds the window's Tab order anew after editors came or went.
    virtual void buildFocusChain() {}

    // Stores what the editors hold and the record does not yet (the abstract, a changed record).
    virtual void storePendingEdit() {}
    // Posts the record being edited; false when it stays in edit (its rules refused it).
    virtual bool postOpenEdit() { return true; }
    // Takes the editors generated on a panel off it (they are freed once the event loop is back).
    virtual void Sauber(QWidget* panel) { (void)panel; }
    // Top of the type editors' panel when the form stands unscrolled, in the window's client coordinates.
    virtual int typeEditorsTop() const { return 0; }
    // Moves the splitter down so that every editor of the record form shows.
    virtual void showWholeRecordForm() {}
    // Makes the window's controls unusable until it is closed (after the records and settings are gone).
    virtual void disableWindow() {}
};

// Keeps the record table detached from the window while it lives; attaches it again however the work ends.
class Detached {
public:
    explicit Detached(Frame* frame) : frame_(frame) { frame_->Abkoppeln(); }
    ~Detached() { frame_->Ankoppeln(); }
    Detached(const Detached&) = delete;
    Detached& operator=(const Detached&) = delete;

private:
    Frame* frame_;
};
