#pragma once

#include "dbedit.h"

#include <QLabel>

// The record editor's labels and field editors are found again by their object names, so each is made with its
// name.
inline QLabel* addLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

inline DbEdit* addEdit(QWidget* parent, const QString& name) {
    auto* e = new DbEdit(parent);
    e->setObjectName(name);
    return e;
}
