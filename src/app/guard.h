#pragma once

#include "dialogservice.h"
#include "tableerror.h"
#include "usererror.h"

#include <QApplication>
#include <exception>

class QWidget;

// Runs one user action: a silent abort ends it quietly, any other failure is shown as a message, so that no
// exception reaches the event loop. True when the action ran to its end.
template <typename Fn> bool guarded(QWidget* parent, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const AbortOperation&) {
    } catch (const UserError& e) {
        DialogService::instance().showError(parent, e.message());
    } catch (const std::exception& e) {
        DialogService::instance().showError(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}
