#pragma once

#include "datalink.h"

#include <QLineEdit>

// A one-line edit that shows a field of the current record and stores what the user types into it.
class DbEdit : public QLineEdit, public DataAware {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);
    void setDataField(RecordTable* table, const QString& field) override { link_.setDataField(table, field); }
    QString dataField() const override { return link_.dataField(); }
    // Shows the field's current value again.
    void refresh();

private:
    DataLink link_;
};
