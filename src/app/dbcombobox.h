#pragma once

#include "datalink.h"

#include <QComboBox>

// An editable combo box that shows a field of the current record; a chosen item or typed text is stored.
class DbComboBox : public QComboBox, public DataAware {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);
    void setDataField(RecordTable* table, const QString& field) override { link_.setDataField(table, field); }
    QString dataField() const override { return link_.dataField(); }
    // Shows the field's current value again.
    void refresh();

private:
    DataLink link_;
    bool refreshing_ = false;
};
