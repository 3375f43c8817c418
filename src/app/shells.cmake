# The secondary windows: progress, help, file information, stream, report, picture.
target_sources(vd_gui PRIVATE
    dialogs/SecondaryWindow.cpp
    dialogs/InterfaceLanguage.cpp
    run/ProgressWindow.cpp
    dialogs/HelpWindow.cpp
    media/FileInfoWindow.cpp
    subtitles/StreamWindow.cpp
    dialogs/ReportWindow.cpp
    preview/PictureWindow.cpp
)
