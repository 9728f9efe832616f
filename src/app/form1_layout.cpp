// Detach and attach, the status line, page changes, the splitter and the ribbon's tab handlers.
#include "aboutform.h"
#include "abstractroom.h"
#include "dbmemo.h"
#include "dialogservice.h"
#include "editorroom.h"
#include "extendedroom.h"
#include "form1.h"
#include "icons.h"
#include "inifile.h"
#include "languageroom.h"
#include "radiogroup.h"
#include "recordgrid.h"
#include "recordroom.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "splitterbar.h"
#include "statusbar.h"
#include "templateroom.h"
#include "userfieldsroom.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMargins>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

void Form1::attachTableHandlers(bool on) {
    if (on) {
        Main.setBeforePost([this](RecordTable&) { records_->MainBeforePost(); });
        Main.setAfterScroll([this](RecordTable&) { MainAfterScroll(); });
        Main.setBeforeDelete([this](RecordTable&) { records_->MainBeforeDelete(); });
    } else {
        Main.setBeforePost(nullptr);
        Main.setAfterScroll(nullptr);
        Main.setBeforeDelete(nullptr);
    }
}

void Form1::Abkoppeln() {
    // Detaching nests: the handlers go with the first detach and come back with the last attach.
    if (detachDepth_++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        attachTableHandlers(false);
        editor_->typeChoiceAttached = false;
        ProgressBar1->show();
        ProgressBar1->setValue(0);
    }
    Main.disableControls();
}

void Form1::Ankoppeln() {
    if (detachDepth_ == 0) return;
    Main.enableControls();
    if (--detachDepth_ > 0) return;
    attachTableHandlers(true);
    editor_->typeChoiceAttached = true;
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    UpdateStatusBar();
    QApplication::restoreOverrideCursor();
}

void Form1::UpdateStatusBar() {
    if (!Main.active()) return;
    showRecordPosition();
    StatusBar1->setPanelText(2, QString());
    StatusBar1DrawPanel(1);
    StatusBar1->update();
}

void Form1::showRecordPosition() {
    if (!Main.active()) return;
    StatusBar1->setPanelText(0, rs(rs_datensatz) + QLatin1Char(' ') + QString::number(Main.recNo()) + QLatin1Char('/') +
                                    QString::number(Main.recordCount()));
}

void Form1::showActivity(const QString& text) {
    StatusBar1->setPanelText(2, text);
    StatusBar1->repaint();
}

std::function<void(int, int)> Form1::progressReporter() {
    // The bar moves by whole percents and is drawn at most every 40 ms (and at the end), so a long file costs no
    // more redrawing than a short one and a fast one no more than a few dozen drawings a second.
    QElapsedTimer clock;
    clock.start();
    // The clock is read only when the percent changes: the reporter is called for every line of a file.
    return [this, seen = -1, drawn = qint64(-1), clock](int done, int total) mutable {
        const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
        if (percent == seen && done < total) return;
        seen = percent;
        const qint64 now = clock.elapsed();
        if (drawn >= 0 && now - drawn < 40 && done < total) return;
        drawn = now;
        ProgressBar1->setValue(percent);
        ProgressBar1->repaint();
        StatusBar1->repaint();
    };
}

void Form1::disableWindow() {
    centralWidget()->setEnabled(false);
}

void Form1::StatusBar1DrawPanel(int panel) {
    if (panel != 1) return;
    StatusBar1->setSymbolText(Main.filtered() ? rs(rs_x_gefiltert) : rs(rs_x_ungefiltert));
    if (Main.filtered())
        StatusBar1->setSymbol(Icons::pixmap(Icons::Id::Filtered, 16), QPoint(0, 0));
    else
        StatusBar1->setSymbol(Icons::pixmap(Icons::Id::NotFiltered, 16), QPoint(2, 2));
}

QMargins Form1::pageFrame() const {
    // What the page control takes above and below its pages (tab bar and frame) is measured once it is shown: the
    // style decides it. Until then the tab bar and a frame of 2 pixels stand in.
    QWidget* page = KPageControl->currentWidget();
    if (KPageControl->isVisible() && page && page->isVisible() && page->height() > 0) {
        const int top = page->mapTo(KPageControl, QPoint(0, 0)).y();
        const int bottom = KPageControl->height() - top - page->height();
        if (top > 0 && bottom >= 0) pageFrame_ = QMargins(0, top, 0, bottom);
    }
    if (pageFrame_.isNull()) return QMargins(0, KPageControl->tabBar()->sizeHint().height() + 2, 0, 2);
    return pageFrame_;
}

int Form1::basePageTop() const {
    return KPageControl->y() + pageFrame().top();
}

int Form1::recordFormBottom() const {
    // The panels' fixed heights, not their current geometry, which follows only when the layout has run.
    return basePageTop() + Panel_Basis->minimumHeight() + editor_->Panel_dyn->minimumHeight() + pageFrame().bottom();
}

int Form1::typeEditorsTop() const {
    return basePageTop() + Panel_Basis->minimumHeight();
}

void Form1::showWholeRecordForm() {
    // Called after the type's editors were built: while page "Basis" is shown, the splitter goes down far enough
    // that every editor can be seen; it never moves up here, so moving between records of other types does not
    // make the table jump.
    if (IsClosing || currentPage() != 0) return;
    const int needed = qMax(recordFormBottom(), editor_->LastEditorBottom);
    if (splitterTop_ < needed) setSplitterTop(needed);
}

void Form1::setSplitterTop(int top) {
    splitterTop_ = top;
    layoutClient();
}

int Form1::currentPage() const {
    return KPageControl->currentIndex();
}

void Form1::showPage(int page) {
    if (KPageControl->currentIndex() == page)
        KPageControlChange();
    else
        KPageControl->setCurrentIndex(page);
}

void Form1::KPageControlChange() {
    if (IsClosing) return;
    const int page = KPageControl->currentIndex();
    if (lastPage_ == 4 && page != 4) templates_->KTabSheet_FormatvorlageExit();
    lastPage_ = page;
    switch (page) {
    case 0:
        RestorePageLayout();
        setSplitterTop(qMax(recordFormBottom(), editor_->LastEditorBottom));
        break;
    case 1:
        RestorePageLayout();
        KTabSheet_ErweitertShow();
        setSplitterTop(basePageTop() + findChild<QWidget*>(QStringLiteral("ErweitertContent"))->sizeHint().height() +
                       12);
        break;
    case 2:
        RestorePageLayout();
        setSplitterTop(basePageTop() + abstract_->Panel_abstrakt->sizeHint().height() + 12);
        abstract_->inhaltPageShown();
        break;
    case 3:
        RestorePageLayout();
        setSplitterTop(recordFormBottom() + 2);
        userFields_->OptFelderZeigen();
        break;
    case 4:
        TemplatePageLayout();
        templates_->KTabSheet_FormatvorlageShow();
        break;
    default:
        break;
    }
}

void Form1::RestorePageLayout() {
    pageFillsClient_ = false;
    Panel_Tabelle->show();
    templates_->hideExample();
    Splitter1->show();
    Splitter1->raise();
    layoutClient();
}

void Form1::TemplatePageLayout() {
    Panel_Tabelle->hide();
    Splitter1->hide();
    pageFillsClient_ = true;
    templates_->showExample();
    layoutClient();
}

void Form1::KTabSheet_ErweitertShow() {
    const bool on = Settings->readBool(QStringLiteral("Default"), QStringLiteral("JuraBib"), true);
    language_->JuraBib->setChecked(on);
    extended_->Panel_JuraBib->setVisible(on);
    showCurrentRecord();
}

void Form1::ribbonTabClicked(int index) {
    klang(QStringLiteral("click.wav"));
    switch (index) {
    case 0: // SpkTab_DBClick
    case 3: // SpkTab_OptClick
    case 4: // SpkTab_HlpClick
        setSplitterTop(qMax(recordFormBottom() + 2, editor_->LastEditorBottom + 2));
        break;
    case 1: // SpkTab_DatenausgabeClick: only the page tabs stay above the record table
        setSplitterTop(KPageControl->y() + KPageControl->tabBar()->height());
        break;
    case 2: // SpkTab_FormatvorlageClick
        showPage(4);
        break;
    default:
        break;
    }
}

void Form1::SpkToolbar1TabChanging(int, int newIndex, bool*) {
    if (newIndex != 2) showPage(0);
}

void Form1::TabelleDblClick() {
    setSplitterTop(recordFormBottom() + 2);
}

void Form1::BtHilfeClick() {
    DialogService::instance().openUrl(rs(rs_hilfewebseite));
}

void Form1::AboutButtonClick() {
    klang(QStringLiteral("knock.wav"));
    AboutForm about(this);
    about.exec();
}
