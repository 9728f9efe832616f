#pragma once

#include "datalink.h"

#include <QPlainTextEdit>

// A plain-text memo that shows a field of the current record and stores what the user types into it.
class DbMemo : public QPlainTextEdit, public DataAware {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);
    void setDataField(RecordTable* table, const QString& field) override { link_.setDataField(table, field); }
    QString dataField() const override { return link_.dataField(); }
    // Shows the field's current value again.
    void refresh();

private:
    DataLink link_;
    bool refreshing_ = false;
};
