/*
 * Presents the records the table shows as rows and its fields as columns, reading each cell by
 * bookmark when a view asks for it. Only the column count is cached. When records are reset, it is
 * compared with the table's count to choose between a full reset and a vertical layout change.
 * Background and foreground come from the selection the grid owns and from the table's current
 * bookmark, so refreshMarks and the currentChanged connection repaint just those roles.
 */
#include "recordtablemodel.h"

#include "recordfields.h"
#include "recordtable.h"
#include "selectedrows.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace {
// Cells show one line; very long values (abstracts) are shortened so that drawing stays fast.
constexpr int MaxCellChars = 300;
} // namespace

RecordTableModel::RecordTableModel(RecordTable* table, const SelectedRows* selection, QObject* parent)
    : QAbstractTableModel(parent), table_(table), selection_(selection) {
    // columns_ keeps the count the views were last told about, so columnCount does not change
    // between the reset signals.
    columns_ = table_->fieldCount();
    connect(table_, &RecordTable::fieldsChanged, this, [this] {
        // A change of fields resets the whole model, which the grid answers by forgetting its
        // column widths.
        beginResetModel();
        columns_ = table_->fieldCount();
        endResetModel();
    });
    // Records come and go without touching the columns: a reset would lose the columns' order, widths and
    // visibility in the horizontal header, so rows change through a vertical layout change instead.
    connect(table_, &RecordTable::recordsReset, this, [this] {
        // Records reset together with a different number of fields cannot be a layout change, so
        // the model is reset instead.
        if (columns_ != table_->fieldCount()) {
            beginResetModel();
            columns_ = table_->fieldCount();
            endResetModel();
            return;
        }
        // No parents and the vertical hint tell views that only rows changed. The columns' order,
        // widths and visibility stay, and the current index keeps its row number until the grid's
        // followCurrent moves it.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
    connect(table_, &RecordTable::recordUpdated, this, [this](RecordTable::Bookmark bm) {
        const int row = table_->visibleRowOf(bm);
        // Only the updated record's row is repainted; a record that is not shown (row -1) is
        // ignored.
        if (row >= 0) emit dataChanged(index(row, 0), index(row, columns_ - 1));
    });
    connect(table_, &RecordTable::currentChanged, this, [this] {
        // The current record's mark follows the cursor.
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1), {Qt::BackgroundRole});
    });
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_->visibleCount();
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    // Nothing is cached: each call maps the row to a bookmark and asks the table for the text.
    const RecordTable::Bookmark bm = table_->visibleBookmark(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        QString t = table_->textAt(bm, index.column());
        if (role == Qt::DisplayRole) {
            // The text is cut to 300 characters before line breaks become spaces, so a cell keeps
            // one line; "\r\n" becomes two spaces.
            if (t.size() > MaxCellChars) t.truncate(MaxCellChars);
            t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        } else if (t.size() > 1000) {
            t = t.left(1000) + QStringLiteral("…");
        }
        return t;
    }
    case Qt::BackgroundRole:
        // A selected row's highlight takes precedence over the current record's shade.
        if (selection_ && selection_->contains(bm)) return QApplication::palette().brush(QPalette::Highlight);
        // darker(108) divides the colour's value by 1.08, a slight shade over the alternate base
        // colour.
        if (bm == table_->bookmark()) return QApplication::palette().brush(QPalette::AlternateBase).color().darker(108);
        return QVariant();
    case Qt::ForegroundRole:
        if (selection_ && selection_->contains(bm)) return QApplication::palette().brush(QPalette::HighlightedText);
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections outside the columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return FieldCaption(table_->field(section).name);
    case Qt::FontRole: {
        QFont f = QApplication::font();
        f.setBold(true);
        return f;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

void RecordTableModel::refreshTitles() {
    // Nothing is sent when there are no columns, since the last section would be -1.
    if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void RecordTableModel::refreshMarks() {
    // All rows are repainted, because a selection change (select all, invert) can touch any row;
    // only the two colour roles are named.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}
