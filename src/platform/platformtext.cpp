/*
 * Holds the installed look-up in an atomic pointer; text() asks it and falls back to the English
 * text when none is set or it answers empty.
 */
#include "platformtext.h"

#include <atomic>

namespace {
std::atomic<PlatformText::Lookup> installed{nullptr};
}

void PlatformText::setLookup(Lookup lookup) {
    installed.store(lookup);
}

QString PlatformText::text(const char* name, const char* english) {
    if (const Lookup lookup = installed.load()) {
        QString found = lookup(name);
        if (!found.isEmpty()) return found;
    }
    return QString::fromUtf8(english);
}
