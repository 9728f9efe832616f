#include "recordtable.h"

// ---------------------------------------------------------------- view and notifications

void RecordTable::rebuildView() const {
    placePosted();
    if (!viewDirty_) return;
    view_.clear();
    view_.reserve(order_.size());
    for (Rec* r : order_) {
        if (r->visible) {
            r->vrow = int(view_.size());
            view_.push_back(r);
        } else {
            r->vrow = -1;
        }
    }
    viewDirty_ = false;
}

int RecordTable::visibleCount() const {
    if (!active()) return 0;
    rebuildView();
    return int(view_.size());
}

RecordTable::Bookmark RecordTable::visibleBookmark(int row) const {
    rebuildView();
    if (row < 0 || row >= int(view_.size())) return 0;
    return view_[size_t(row)]->seq;
}

int RecordTable::visibleRowOf(Bookmark bm) const {
    const Rec* r = recOf(bm);
    if (!r) return -1;
    rebuildView();
    return r->vrow;
}

void RecordTable::disableControls() {
    ++disableCount_;
}

void RecordTable::enableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    // Only what changed is told: a pause in which only the current record moved or was edited (the window rebuilds
    // its editors so at every move between entry types) must not make the views lay out every row again.
    const bool records = pendingReset_, current = pendingCurrent_;
    pendingReset_ = pendingCurrent_ = false;
    if (records) emit recordsReset();
    if (records || current) emit currentChanged();
}

void RecordTable::notifyReset() {
    if (disableCount_ > 0)
        pendingReset_ = true;
    else
        emit recordsReset();
}

void RecordTable::notifyCurrent() {
    if (disableCount_ > 0)
        pendingCurrent_ = true;
    else
        emit currentChanged();
}

void RecordTable::notifyUpdated(Bookmark bm) {
    if (disableCount_ > 0)
        pendingReset_ = true;
    else
        emit recordUpdated(bm);
}
