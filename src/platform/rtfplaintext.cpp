#include "rtfplaintext.h"

#include "rtfparser.h"

#include <cstring>

namespace {

// Collects the body text, with paragraphs separated as a text document separates them: a paragraph mark at the
// very end closes the last paragraph and opens none.
class PlainTextHandler : public RtfParser::Handler {
public:
    void text(const QString& text, RtfParser::Destination destination) override {
        if (destination != RtfParser::Destination::Body || text.isEmpty()) return;
        if (paragraphEnded_) {
            result_ += u'\n';
            paragraphEnded_ = false;
        }
        for (QChar c : text)
            result_ += c == QChar::LineSeparator ? QChar(u'\n') : c == QChar::Nbsp ? QChar(u' ') : c;
    }
    void paragraphEnd() override {
        if (paragraphEnded_) result_ += u'\n';
        paragraphEnded_ = true;
    }
    QString result() const { return result_; }

private:
    QString result_;
    bool paragraphEnded_ = false;
};

} // namespace

bool RtfPlainText::IsRtf(const QString& value) {
    return value.contains(QLatin1String("\\rtf1"));
}

bool RtfPlainText::IsRtf(QByteArrayView value) {
    // Searched backslash by backslash: a plain-text abstract rarely holds one, and the search asks for every record.
    const char* at = value.data();
    const char* const end = at + value.size();
    while (at < end) {
        at = static_cast<const char*>(std::memchr(at, '\\', size_t(end - at)));
        if (!at) return false;
        if (end - at >= 5 && std::memcmp(at, "\\rtf1", 5) == 0) return true;
        ++at;
    }
    return false;
}

QString RtfPlainText::fromRtf(const QByteArray& rtf) {
    RtfParser parser(rtf);
    PlainTextHandler handler;
    parser.parse(handler);
    return handler.result();
}

QString RtfPlainText::ofValue(const QString& value) {
    return IsRtf(value) ? fromRtf(value.toUtf8()) : value;
}
