// The RTF readers: the plain-text conversion of the search and the BibTeX export, and the reader into the editor's
// document. Both must see the same text.
#include "fuzzinput.h"
#include "rtfplaintext.h"
#include "rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray rtf = fuzzInput(data, size);
    const QString plain = RtfPlainText::fromRtf(rtf);
    QTextDocument document;
    RtfReader::read(rtf, &document);
    (void)plain;
    return 0;
}
