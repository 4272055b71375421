#pragma once
#include <QString>
#include <memory>

class QApplication;
class TdbModule;
class TFormMain;
class TfrNewTrade;
class TfrEditTrade;
class TfrNewTradeDay;
class TfrImport;

// Every window of the program, created once in a fixed order and kept until the end.
struct AppWindows {
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TfrNewTrade> newTrade;
    std::unique_ptr<TfrNewTradeDay> newTradeDay;
    std::unique_ptr<TfrEditTrade> editTrade;
    std::unique_ptr<TfrImport> import;
    AppWindows();
    ~AppWindows();
};

// The look: Fusion with a light slate palette.
void applyVisualStyle(QApplication& app);
// The look, the program's name and icon. No display name is set: the desktop would add it to
// every window title ("Make a Donation — Brindlemark"), and each window names itself.
void setUpApplication(QApplication& app);
// Creates the data module, the main window (running its start-up) and the dialogs.
std::unique_ptr<AppWindows> createWindows();
