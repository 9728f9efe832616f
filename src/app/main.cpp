#include "dialogservice.h"
#include "form1.h"
#include "usererror.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[]) {
    // A file that may not grow (a size limit) must fail the write with a message, not end the program unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorix"));
    QApplication::setDesktopFileName(QStringLiteral("quorix")); // links the window to the installed desktop entry
    std::unique_ptr<Form1> window;
    try {
        window = std::make_unique<Form1>();
    } catch (const UserError& e) {
        // Without its configuration folder or settings the program cannot keep anything: it says why and stops.
        DialogService::instance().showError(nullptr, e.message());
        return 1;
    }
    window->show();
    return app.exec();
}
