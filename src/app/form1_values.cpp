// The collection values.
#include "form1.h"
#include "form_werte.h"
#include "guard.h"

#include <QLocale>
#include <QToolButton>

void Form1::connectValues() {
    connect(ribbonButton("WerteErmitteln"), &QToolButton::clicked, this, &Form1::WerteErmittelnClick);
}

void Form1::WerteErmittelnClick() {
    Form_Werte dialog(this);
    klang(QStringLiteral("open.wav"));
    guarded(this, [&] {
        // A changed record counts with what the user sees; it is posted with the table attached, so it gets its
        // key and time stamp. The sums are read without moving the cursor, so the current record stays.
        if (Main.active() && Main.modified()) Main.post();
        Detached detached(this);
        dialog.ComputeValues(Main, QLocale());
        dialog.exec();
    });
}
