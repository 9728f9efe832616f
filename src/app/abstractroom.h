#pragma once

#include "room.h"
#include "textformatting.h"

class DbMemo;
class QTextEdit;
class QToolBar;

// The abstract on the page "Inhalt": the rich-text editor with its formatting tool bar, loading the current record's
// abstract while the page shows and storing it (as RTF) when the editor is left or the record is about to change; and
// the annotation memo below it on the same panel.
class AbstractRoom : public Room {
    Q_OBJECT
public:
    // Builds the page's panel with the tool bar, the editor and the annotation memo on it (the window lays them out)
    // and ties them to the record table.
    AbstractRoom(AppState& state, Frame& frame, QWidget* page);
    ~AbstractRoom() override;

    // The page "Inhalt" was shown: the editor loads the current record's abstract.
    void inhaltPageShown();
    // Stores the abstract editor's text into the current record (as RTF) and posts it.
    void RichMemo1Exit();
    // Stores the abstract when the editor holds a change not yet stored.
    void storeIfModified();

    // The formatting commands of the abstract's tool bar.
    void ToolButtonFettClick();
    void ToolButtonKursivClick();
    void ToolButtonUnterstrichenClick();
    void RichFontSettingClick();
    void RichAlignLeftClick();
    void RichAlignCenterClick();
    void RichAlighRightClick();
    void RichAlignJustifyClick();
    void RichBulletsClick();
    void RichNumbersClick();
    void RichCopyTextClick();
    void RichCutClick();
    void RichPasteFromClipboardClick();
    void RichUndoClick();

    // ---- controls (component names as object names)
    QWidget* Panel_abstrakt;
    QToolBar* BCToolBar1;
    QTextEdit* RichMemo1;
    DbMemo* DBMemo1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAbstractToolBar();
    void loadAbstract(const QString& value);
    void DataSource1DataChange();
    void toggleStyle(TextFormatting::Style style);
    void setParagraphAlignment(Qt::Alignment alignment);
    void setParagraphNumbering(TextFormatting::List list);
    bool storingAbstract_ = false;
    RecordTable::Bookmark loadedAbstractOf_ = 0;
    bool loadedAbstractInsert_ = false;
};
