#include "wordcompletion.h"

#include <QStringView>

#include <algorithm>

namespace {

// One comparison serves the sort, the match and the early stop: it orders texts character by character, so the
// first L characters of sorted entries are sorted too, and the search may stop at the first entry past the word.
int compareFolded(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

bool IsCompletionDelimiter(QChar c) {
    static const QString delimiters = QStringLiteral("\t\n\r!\"'(),-./:;=?[\\]{}");
    return delimiters.contains(c);
}

CompletionWord WordBeforeCaret(const QString& text, int caret) {
    caret = std::clamp(caret, 0, int(text.size()));
    int start = caret;
    while (start > 0 && !IsCompletionDelimiter(text.at(start - 1)))
        --start;
    return {start, caret - start};
}

QStringList CompletionWordList(const QStringList& words) {
    QStringList sorted = words;
    // Stable, so of two words alike apart from case the one given first stays.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return compareFolded(a, b) < 0; });
    QStringList list;
    list.reserve(sorted.size());
    for (const QString& word : sorted)
        if (list.isEmpty() || compareFolded(list.last(), word) != 0) list.append(word);
    return list;
}

QStringList CompletionCandidates(const QStringList& sortedWords, const QString& word) {
    QStringList found;
    if (word.size() < MinCompletionLength) return found;
    for (const QString& entry : sortedWords) {
        if (entry.contains(u'?')) continue;
        const int c = compareFolded(word, QStringView(entry).left(word.size()));
        if (c == 0)
            found.append(entry);
        else if (c < 0)
            break;
    }
    return found;
}

CompletedText TakeCompletion(const QString& text, const CompletionWord& word, const QString& entry) {
    const int start = std::clamp(word.start, 0, int(text.size()));
    const int length = std::clamp(word.length, 0, int(text.size()) - start);
    const QString taken = entry + u' ';
    return {text.left(start) + taken + text.mid(start + length), start + int(taken.size())};
}
