// The main window's subtitles command: a DVD title offers its subtitle entries, a source
// with subtitle streams offers those, any other source asks for a subtitle file. The stream
// window then takes the choice and the font options into the session.
#include "gui/app/MainWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "media/DvdTitle.h"
#include "settings/DialogFolders.h"
#include "subtitles/StreamChoice.h"
#include "text/QWords.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vd {
QString dialogFilter(const QString& filter); // MainWindowSources.cpp
}

void TForm1::chooseSubtitles() {
    auto* streams = qobject_cast<TForm5*>(Form5);
    if (!streams)
        return;
    const QString source = sourcePathEdit->text();
    vd::SubtitleSituation s;
    s.modeDVD = session_.modeDVD;
    s.dvdTitle = vd::isDvdTitle(source);
    s.dvdEntries = static_cast<int>(bench_.streams.dvdSubtitles.size());
    s.fileSubStreams = session_.VidInfo.dsMediaSubStreams;

    auto show = [&](vd::StreamLayout layout) {
        streams->showSubtitles(layout, source);
        setEnabled(false);
    };
    switch (vd::subtitleCommand(s)) {
    case vd::SubtitleCommand::ShowDvd:
        show(vd::StreamLayout::DvdSubtitles);
        return;
    case vd::SubtitleCommand::ClearDvd:
        session_.sub = vd::noSubtitles();
        return;
    case vd::SubtitleCommand::ShowFile:
        show(vd::StreamLayout::FileSubtitles);
        return;
    case vd::SubtitleCommand::AskFile:
        break;
    }
    const QString filter =
        langTexts.value("OpenDialog5.Filter", "Subtitle file|*.sub;*.srt;*.mds;*.ssa;*.ass");
    // Subtitles are most often beside their video.
    const QString start =
        QDir::isAbsolutePath(source)
            ? vd::ReducePath(source)
            : vd::dialogStart(session_.store(), vd::DialogKind::Subtitles, session_.TempRep);
    const QString file =
        prompts_.askOpenFile(lang("Lang_ChooseSubtitles"), vd::dialogFilter(filter), start);
    vd::rememberDialogFolder(session_.store(), vd::DialogKind::Subtitles, file);
    if (file.isEmpty()) {
        subtitlesButton->setToolTip(lang("Lang_ChooseSubtitles"));
        return;
    }
    session_.sub = vd::externalSubtitleOption(file);
    subtitlesButton->setToolTip(file);
    show(vd::StreamLayout::ExternalFile);
}
