#pragma once

#include <QString>

// Messages of this layer in the interface language. The layer knows only its English texts; the program's
// catalogue, which holds every message under a name, installs a look-up that supplies them in the language in
// force. Without one the English text stands.
namespace PlatformText {

// Returns the text of a catalogue name, or an empty text when the catalogue has none.
using Lookup = QString (*)(const char* name);

void setLookup(Lookup lookup);

// The text of `name` in the interface language, or `english` when no catalogue supplies it.
QString text(const char* name, const char* english);

} // namespace PlatformText
