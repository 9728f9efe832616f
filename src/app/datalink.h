#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>

class RecordTable;

// A control that shows and stores one field of the record table.
class DataAware {
public:
    virtual ~DataAware() = default;
    // Binds the control to a field of the table (by name).
    virtual void setDataField(RecordTable* table, const QString& field) = 0;
    // The bound field's name.
    virtual QString dataField() const = 0;
};

// Binds a control to one field of the record table: tells the control when to show the field anew, and stores
// the user's changes into the current record (putting it into edit state, as the table's rules require).
class DataLink {
public:
    using Refresh = std::function<void()>;

    DataLink(QObject* owner, Refresh refresh) : owner_(owner), refresh_(std::move(refresh)) {}
    ~DataLink() { disconnect(); }

    // Binds to the table's field (by name); an empty name or a missing field shows nothing.
    void setDataField(RecordTable* table, const QString& field);
    QString dataField() const { return field_; }
    RecordTable* table() const { return table_; }
    // Index of the bound field in the table, or -1.
    int fieldIndex() const;
    // The field's text in the current record (empty when unbound or the table is closed).
    QString text() const;
    // True when the control can show and store a value.
    bool bound() const { return fieldIndex() >= 0; }
    // Stores the text into the current record; false when it could not be stored (the message was shown).
    bool store(const QString& text);
    // Maximum length of a text field in bytes, 0 for none.
    int maxBytes() const;

private:
    void disconnect();
    // A notice of the table: the control shows the field anew, except while it stores its own text.
    void followTable();
    QObject* owner_;
    Refresh refresh_;
    RecordTable* table_ = nullptr;
    QString field_;
    bool storing_ = false;
    QMetaObject::Connection c1_, c2_, c3_, c4_;
};
