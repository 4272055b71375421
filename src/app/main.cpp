#include <QApplication>
#include <QScreen>

#include "app/app_setup.h"
#include "app/frMain.h"
#include "widgets/qt_messages.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    bm::QtMessages qtMessages;
    bm::setMessages(&qtMessages);

    auto windows = createWindows();
    TFormMain& main = *windows->main;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        main.resize(main.size().boundedTo(r.size() * 0.95));
        main.move(r.center() - main.rect().center());
    }
    main.show();
    const int rc = app.exec();
    windows.reset();
    bm::setMessages(nullptr);
    return rc;
}
