#include "mainwindow/MainWindow.h"

#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVFramework.h"

MainWindow::MainWindow()
{
    setMenuBarModel(OVBasicMenuBar::instance());
    resize(650, 317);
    setMinimumSize(650, 312);
    setMaximumSize(32000, 32000);
}

MainWindow& MainWindow::instance()
{
    return ImplicitWindow<MainWindow>::get();
}

MainWindow* MainWindow::existing()
{
    return ImplicitWindow<MainWindow>::existing();
}

void MainWindow::Open()
{
    setTitle(DesktopAppGlobals::framework().name());
    adoptFixedMenuItem(QStringLiteral("WindowMainMenu"));
}
