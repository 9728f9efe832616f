#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class RecordTable;

// Reports how many of how many records a rebuild of the table has carried over.
using UserFieldProgress = std::function<void(int done, int total)>;

// The number of user fields of the table (the fields after the standard ones).
int UserFieldCount(const RecordTable& table);

// The names of the table's user fields, in field order.
QStringList UserFieldNames(const RecordTable& table);

// Why a name cannot be given to a new user field, as a message for the user; empty when it can.
QString UserFieldNameError(const RecordTable& table, const QString& name);

// Rebuilds the table with one more user field of that name, empty in every record; userFieldCount is the number of
// user fields the table has. Every record is carried over, hidden ones included, in the order shown, with its
// values; the table then has no index definitions. Throws TableError (the table as it was) for a refused name, at
// the limit, or when a record cannot be carried over.
void AddUserField(const QString& name, int userFieldCount, RecordTable& table, const UserFieldProgress& progress = {});

// Rebuilds the table with only the user fields named in keep (in their order), ordered by key again. Every
// record is carried over with the values of the kept fields. Throws TableError (the table as it was) for a name
// that is no user field, or when a record cannot be carried over.
void DeleteUserFields(const QStringList& keep, RecordTable& table, const UserFieldProgress& progress = {});
