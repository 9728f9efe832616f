#pragma once

#include <QList>
#include <QStringList>

// The record grid as the window shows it, for its copies: the shown columns in their visual order with their
// titles and widths, and the rows in view order (under the filter and the sort), each cell's full text.
struct GridSnapshot {
    QStringList titles;
    // Each column's width on the screen in points (1/72 inch); a copy that lays out columns starts from it.
    QList<qreal> widths;
    QList<QStringList> rows;
};
