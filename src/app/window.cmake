# The main window.
target_sources(vd_gui PRIVATE
    app/MainWindow.cpp
    app/MainWindowLayout.cpp
    app/MainWindowOptions.cpp
    app/MainWindowSources.cpp
    app/MainWindowTasks.cpp
    app/MainWindowWidgets.cpp
)
