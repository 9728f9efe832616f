#include "datalink.h"

#include "guard.h"
#include "recordtable.h"

#include <QWidget>

void DataLink::disconnect() {
    QObject::disconnect(c1_);
    QObject::disconnect(c2_);
    QObject::disconnect(c3_);
    QObject::disconnect(c4_);
}

void DataLink::setDataField(RecordTable* table, const QString& field) {
    disconnect();
    table_ = table;
    field_ = field;
    if (table_) {
        c1_ = QObject::connect(table_, &RecordTable::currentChanged, owner_, [this] { followTable(); });
        c2_ = QObject::connect(table_, &RecordTable::recordsReset, owner_, [this] { followTable(); });
        c3_ = QObject::connect(table_, &RecordTable::fieldsChanged, owner_, [this] { followTable(); });
        c4_ = QObject::connect(table_, &RecordTable::recordUpdated, owner_, [this] { followTable(); });
    }
    refresh_();
}

void DataLink::followTable() {
    if (!storing_) refresh_();
}

int DataLink::fieldIndex() const {
    if (!table_ || field_.isEmpty()) return -1;
    return table_->findField(field_);
}

QString DataLink::text() const {
    const int f = fieldIndex();
    if (f < 0 || !table_->active()) return QString();
    return table_->asString(f);
}

int DataLink::maxBytes() const {
    const int f = fieldIndex();
    return f >= 0 && table_->field(f).kind == FieldKind::Text ? table_->field(f).size : 0;
}

bool DataLink::store(const QString& text) {
    const int f = fieldIndex();
    if (f < 0 || !table_->active()) return false;
    // The table's notices while the value goes in must not write the text back into the control: the user is typing
    // there, and writing it would move the caret and clear the control's undo history.
    storing_ = true;
    const bool stored = guarded(qobject_cast<QWidget*>(owner_), [&] {
        table_->edit();
        if (table_->asString(f) != text || table_->isNull(f)) table_->setAsString(f, text);
    });
    storing_ = false;
    // Only what the table refused or cut is shown back.
    if (!stored || !table_->active() || table_->asString(f) != text) refresh_();
    return stored;
}
