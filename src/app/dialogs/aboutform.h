#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the program's name, its version and a link to the product's web page.
class AboutForm : public QDialog {
    Q_OBJECT
public:
    explicit AboutForm(QWidget* parent = nullptr);
    // The address of the product's web page shown by the link.
    static QString productAddress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Label3Click();
    void setLinkUnderlined(bool on);
    QLabel* Label3 = nullptr;
    QPushButton* BtnClose = nullptr;
};
