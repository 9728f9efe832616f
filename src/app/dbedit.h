#pragma once

#include "datalink.h"

#include <QLineEdit>

// A one-line edit that shows a field of the current record and stores what the user types into it.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);
    // Binds the edit to a field of the table.
    void setDataField(RecordTable* table, const QString& field) { link_.setDataField(table, field); }
    QString dataField() const { return link_.dataField(); }
    // Shows the field's current value again.
    void refresh();

private:
    DataLink link_;
};
