// The settings file and its column layout section: any bytes read as a document that writes itself back to the
// same settings.
#include "columnlayoutstore.h"
#include "fuzzinput.h"
#include "inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const IniFile ini(QStringLiteral("fuzz.ini"), fuzzInput(data, size));
    const IniFile again(QStringLiteral("fuzz.ini"), ini.toUtf8());
    fuzzCheck(again.sections() == ini.sections());
    for (const QString& section : ini.sections()) {
        fuzzCheck(again.keys(section) == ini.keys(section));
        for (const QString& key : ini.keys(section)) {
            const QString value = ini.readString(section, key, QString());
            fuzzCheck(again.readString(section, key, QString()) == value);
            (void)ini.readInteger(section, key, 0);
            (void)ini.readBool(section, key, false);
            (void)ColumnLayoutStore::decodeCaption(value);
        }
    }
    return 0;
}
