#pragma once

#include <QString>

// Where Word's bibliography (Office Open XML) keeps the fields of a record: the element the source list writes a
// field's value in and the path the style sheet reads it from. The two differ for some fields.
namespace WordFields {

// The namespace of the Office Open XML bibliography.
extern const QString Namespace;

// The element of the source list for a field name compared exactly ("Titel" gives "b:Title"), or the empty text for
// a field that has none. The author and the entry type have elements of their own making and none here.
QString sourceElement(const QString& fieldName);

// The path the style sheet reads a field's value from ("Titel" gives "b:Title"), or the empty text for a field that
// has none. The author's path has its parts of its own and is not here.
QString styleSheetPath(const QString& fieldName);

} // namespace WordFields
